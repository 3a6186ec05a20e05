// Authoring rules of hostages that --validate enforces: the blood a shot spills, a bubble
// interval that is a range, a free hostage's rescue marker, and a HOSTAGE level that has
// hostages to rescue.
#include <string>

#include "enemies/hostage.h"
#include "flow/level_settings.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"

namespace {

// Gives the place an error is reported at. An object whose path is empty is reported as "/", so
// the message still points somewhere.
std::string where(pf::Object& o, pf::LoadContext& ctx) {
    const std::string p = ctx.path_of(&o);
    return p.empty() ? "/" : p;
}

// The lambda is called on the spot while static objects are initialised, which registers both
// checks before main runs or as this code is loaded; the constant exists only to trigger that.
const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* h = o.get_component<Hostage>();
        if (!h) return;
        const std::string who = "the hostage \"" + o.transform().path() + "\"";
        if (!h->fixedBloodParticles)
            ctx.error_at(where(o, ctx), who + " needs its fixedBloodParticles template");
        // Equal delays pass, giving a fixed interval; 2 to 1 is reported. The checks do not stop
        // at the first error, so one hostage can yield several messages.
        if (h->bubbleSpawnMinDelay > h->bubbleSpawnMaxDelay)
            ctx.error_at(where(o, ctx), who + " shows its bubble from bubbleSpawnMinDelay " +
                                            std::to_string(h->bubbleSpawnMinDelay) +
                                            " to bubbleSpawnMaxDelay " +
                                            std::to_string(h->bubbleSpawnMaxDelay) +
                                            " (expected the minimum not above the maximum)");
        if (!h->helpBubble) ctx.error_at(where(o, ctx), who + " needs its helpBubble object");
        if (!h->rescueFX) ctx.error_at(where(o, ctx), who + " needs its rescueFX object");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* settings = o.get_component<LevelSettings>();
        if (!settings || settings->LevelType != ::LevelType::HOSTAGE) return;
        // One hostage without a guard is enough. A level with three guarded hostages fails, and so
        // does a level with none, since the loop then ends without returning.
        for (Hostage* h : o.get_components_in_children<Hostage>(true))
            if (!h->Guarded()) return;
        ctx.error_at(where(o, ctx), "the HOSTAGE level \"" + o.transform().path() +
                                        "\" (LevelSettings LevelType HOSTAGE) has no hostage "
                                        "without a guard for the runner to rescue");
    });
    return true;
}();

}  // namespace
