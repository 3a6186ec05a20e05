// Authoring rules of enemies that --validate enforces: the templates and parts an enemy cannot
// do without (its ragdoll, its blood effect, its sunglasses), money and ragdoll force ranges
// that are ranges, the point a final combo enemy runs to, the final combo enemy a combo
// level ends with, and the parts a boss's opening scene plays with.
#include <cstdio>
#include <string>

#include "enemies/enemy.h"
#include "enemies/enemy_head.h"
#include "enemies/enemy_ragdoll.h"
#include "enemies/execution_boss.h"
#include "enemies/final_combo_enemy.h"
#include "enemies/running_character.h"
#include "enemies/shootout_enemy.h"
#include "enemies/shootout_enemy_spawner.h"
#include "flow/level_settings.h"
#include "platform/animation/animator.h"
#include "platform/content/template.h"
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
        if (!e->fixedBloodParticles)
            ctx.error_at(p, who + " needs its fixedBloodParticles template");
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
    // A combo level is won by killing its final combo enemy: without one it cannot end. The
    // point a final combo enemy runs to is in the level, so it is checked there.
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* settings = o.get_component<LevelSettings>();
        if (!settings) return;
        auto path_of = [&](pf::Object& at) {
            std::string p = ctx.path_of(&at);
            return p.empty() ? std::string("/") : p;
        };
        const auto finals = o.get_components_in_children<FinalComboEnemy>(true);
        for (FinalComboEnemy* f : finals)
            if (!f->waypoint)
                ctx.error_at(path_of(f->object()), "the final combo enemy \"" +
                                                       f->object().transform().path() +
                                                       "\" needs its waypoint object");
        if (settings->LevelType != ::LevelType::COMBO || !finals.empty()) return;
        const std::string p = path_of(o);
        ctx.error_at(p, "the COMBO level \"" + o.transform().path() +
                            "\" (LevelSettings LevelType COMBO) has no FinalComboEnemy to end it");
    });
    // The boss's opening scene: both sides' controllers, an animated victim and the running
    // copy that replaces the boss. (Its start marker is the level's, checked with the level.)
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* b = o.get_component<ExecutionBoss>();
        if (!b) return;
        std::string p = ctx.path_of(&o);
        if (p.empty()) p = "/";
        const std::string who = "the execution boss \"" + o.transform().path() + "\"";
        if (!b->controllerA)
            ctx.error_at(p, who + " needs its controllerA (the boss's animation controller)");
        if (!b->controllerB)
            ctx.error_at(p, who + " needs its controllerB (the victim's animation controller)");
        if (!b->enemy)
            ctx.error_at(p, who + " needs its enemy object (the victim)");
        else if (!b->enemy->get_component<pf::Animator>())
            ctx.error_at(p, who + " has a victim \"" + b->enemy->transform().path() +
                                "\" without an Animator to play controllerB");
        if (!o.get_component<pf::Animator>())
            ctx.error_at(p, who + " needs an Animator on its own object to play controllerA");
        if (!b->runningBoss) ctx.error_at(p, who + " needs its runningBoss (a RunningCharacter)");
    });
    // A spawner brings its enemies in along its children or through an entrance animation:
    // without either (or without an enemy template) it can never bring anyone, and the level
    // that counts its enemies could never end.
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* s = o.get_component<ShootoutEnemySpawner>();
        if (!s) return;
        std::string p = ctx.path_of(&o);
        if (p.empty()) p = "/";
        const std::string who = "the shootout enemy spawner \"" + o.transform().path() + "\"";
        if (!s->enemyPrefab)
            ctx.error_at(p, who + " needs its enemyPrefab template");
        else if (!pf::template_root_has(*s->enemyPrefab.get(), typeid(ShootoutEnemy)))
            ctx.error_at(p, who + ": enemyPrefab \"" + s->enemyPrefab.name +
                                "\" has no ShootoutEnemy on its root");
        if (!s->enemyPosBeforeAnim && o.child_count() == 0)
            ctx.error_at(p, who +
                                " has no path (expected child objects as the path's points, or "
                                "enemyPosBeforeAnim with an entrance animation)");
        if (s->enemyPosBeforeAnim && s->animationName.empty())
            ctx.error_at(p, who + " has enemyPosBeforeAnim but no animationName");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* h = o.get_component<EnemyHead>();
        if (!h || h->enemy) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p, "the enemy head \"" + o.transform().path() +
                                              "\" needs its enemy (a ShootoutEnemy)");
    });
    return true;
}();

}  // namespace
