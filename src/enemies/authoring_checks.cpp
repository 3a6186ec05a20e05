// Authoring rules of enemies that --validate enforces: the templates and parts an enemy cannot
// do without (its ragdoll, its blood effect, its sunglasses), and money and ragdoll force ranges
// that are ranges.
#include <cstdio>
#include <string>

#include "enemies/enemy.h"
#include "enemies/enemy_ragdoll.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"

namespace {

std::string number_text(float x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(x));
    return buf;
}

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
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* r = o.get_component<EnemyRagdoll>();
        if (!r || r->minForce <= r->maxForce) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p,
                     "the ragdoll \"" + o.transform().path() + "\" is launched from minForce " +
                         number_text(r->minForce) + " to maxForce " + number_text(r->maxForce) +
                         " (expected the minimum not above the maximum)");
    });
    return true;
}();

}  // namespace
