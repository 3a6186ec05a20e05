// Authoring rules of explosive barrels that --validate enforces: the wreck it leaves, a blast
// that reaches somewhere and layers it can throw.
#include <string>

#include "level_objects/explosive_barrel.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"

namespace {

const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* b = o.get_component<ExplosiveBarrel>();
        if (!b) return;
        std::string p = ctx.path_of(&o);
        if (p.empty()) p = "/";
        const std::string who = "the explosive barrel \"" + o.transform().path() + "\"";
        if (!b->destroyedBarrel) ctx.error_at(p, who + " needs its destroyedBarrel template");
        if (b->explosionRadius <= 0)
            ctx.error_at(p, who + " has explosionRadius " + std::to_string(b->explosionRadius) +
                                " (expected more than 0)");
        if (b->enemyLM == 0)
            ctx.error_at(p, who + " has an empty enemyLM (expected the enemy layers)");
        if (b->enableArrowUI && !b->arrow)
            ctx.error_at(p, who + " has enableArrowUI but no arrow object");
    });
    return true;
}();

}  // namespace
