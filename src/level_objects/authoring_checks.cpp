// Authoring rules of level objects that --validate enforces: an exit needs its collider and its
// marker (the first child).
#include "level_objects/end_trigger.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"

namespace {

std::string where(const pf::Object& o, const pf::LoadContext& ctx) {
    const std::string p = ctx.path_of(&o);
    return p.empty() ? "/" : p;
}

const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        if (!o.get_component<EndTrigger>()) return;
        if (!o.get_component<pf::Collider>())
            ctx.error_at(where(o, ctx), "the exit \"" + o.transform().path() + "\" needs a collider on its object");
        if (o.child_count() == 0)
            ctx.error_at(where(o, ctx), "the exit \"" + o.transform().path() + "\" needs its marker as its first child");
    });
    return true;
}();

}  // namespace
