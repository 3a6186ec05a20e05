// Authoring rules of enemies that --validate enforces: the templates and parts an enemy cannot
// do without (its ragdoll, its blood effect, its sunglasses) and a money range that is one.
#include "enemies/enemy.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"

namespace {

const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* e = o.get_component<Enemy>();
        if (!e) return;
        std::string p = ctx.path_of(&o);
        if (p.empty()) p = "/";
        const std::string who = "the enemy \"" + o.transform().path() + "\"";
        if (!e->ragdollPrefab) ctx.error_at(p, who + " needs its ragdollPrefab template");
        if (!e->fixedBloodParticles) ctx.error_at(p, who + " needs its fixedBloodParticles template");
        if (!e->sunglasses) ctx.error_at(p, who + " needs its sunglasses object");
        if (e->minMoneyOnDeath > e->maxMoneyOnDeath)
            ctx.error_at(p, who + " drops from minMoneyOnDeath " +
                                std::to_string(e->minMoneyOnDeath) + " to maxMoneyOnDeath " +
                                std::to_string(e->maxMoneyOnDeath) +
                                " (expected the minimum not above the maximum)");
    });
    return true;
}();

}  // namespace
