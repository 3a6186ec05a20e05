// Authoring rules of the runner's objects that --validate enforces: a draw point lists the
// enemies that open it; the ground the waypoint rays hit has a size; a boss level opens with a
// level-start boss execution whose boss shows the level's start marker; a shootout trigger has a
// first-person player template for the default gun (each a template with an FPSController) and,
// with an entrance animation, the point the runner stands on for it; an enemy's execution
// template holds the runner's double and the paired camera; a special-execution group holds
// at least two enemies and its template a victim's double for each.
#include "enemies/enemy.h"
#include "enemies/execution_boss.h"
#include "flow/level_settings.h"
#include "level_objects/shootout_trigger.h"
#include "platform/content/template.h"
#include "platform/content/validate.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "player/draw_point.h"
#include "player/fps_controller.h"
#include "player/execution_template_check.h"
#include "player/level_start_execution.h"
#include "player/special_execution_trigger.h"

namespace {

const bool registered = [] {
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* d = o.get_component<DrawPoint>();
        if (!d || !d->enemies.empty()) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p,
                     "the draw point \"" + o.transform().path() + "\" lists no enemies (it would never open)");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        if (o.layer() != pf::layer_from_name("Ground")) return;
        const glm::vec3 s = o.transform().lossy_scale();
        if (s.x != 0 && s.y != 0 && s.z != 0) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p,
                     "the ground \"" + o.transform().path() +
                         "\" has a zero scale (waypoint rays could never hit it)");
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        if (!o.get_component<LevelStartExecution>()) return;
        if (o.get_component_in_children<ExecutionBoss>(true)) return;
        const std::string p = ctx.path_of(&o);
        ctx.error_at(p.empty() ? "/" : p, "the level-start execution \"" + o.transform().path() +
                                              "\" has no ExecutionBoss among its children");
    });
    // A boss level plays its boss's opening scene before the player may draw.
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* settings = o.get_component<LevelSettings>();
        if (!settings || settings->LevelType != ::LevelType::BOSS) return;
        std::string p = ctx.path_of(&o);
        if (p.empty()) p = "/";
        const std::string who =
            "the BOSS level \"" + o.transform().path() + "\" (LevelSettings LevelType BOSS)";
        if (o.get_components_in_children<LevelStartExecution>(true).empty())
            ctx.error_at(p, who + " has no LevelStartExecution to open it");
        const auto bosses = o.get_components_in_children<ExecutionBoss>(true);
        if (bosses.empty()) ctx.error_at(p, who + " has no ExecutionBoss");
        for (ExecutionBoss* b : bosses) {
            if (b->drawPoint) continue;
            std::string bp = ctx.path_of(&b->object());
            ctx.error_at(bp.empty() ? p : bp,
                         "the execution boss \"" + b->object().transform().path() +
                             "\" needs its drawPoint (the runner's start marker)");
        }
    });
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* t = o.get_component<ShootoutTrigger>();
        if (!t) return;
        std::string p = ctx.path_of(&o);
        if (p.empty()) p = "/";
        const std::string who = "the shootout trigger \"" + o.transform().path() + "\"";
        const int gun = ShootoutTrigger::EquippedGun(&o.world());
        if (gun >= int(t->FPSPlayerPrefabs.size()))
            ctx.error_at(p, who + " has no FPSPlayerPrefabs entry for gun " + std::to_string(gun) +
                                " (expected one first-person player template per gun)");
        for (size_t i = 0; i < t->FPSPlayerPrefabs.size(); ++i) {
            const pf::TemplateRef& ref = t->FPSPlayerPrefabs[i];
            const std::string field = "FPSPlayerPrefabs[" + std::to_string(i) + "]";
            if (!ref)
                ctx.error_at(p, who + " has an empty " + field);
            else if (!pf::template_root_has(*ref.get(), typeid(FPSController)))
                ctx.error_at(
                    p, who + ": " + field + " \"" + ref.name +
                           "\" has no FPSController on its root (expected a first-person player)");
        }
        if (!t->animationName.empty() && !t->playerPosBeforeAnim)
            ctx.error_at(p, who + " plays the entrance animation \"" + t->animationName +
                                "\" but has no playerPosBeforeAnim object");
    });
    // The template an enemy carries is staged in its place when the runner reaches it.
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        auto* e = o.get_component<Enemy>();
        if (!e || !e->ExecutionPrefab) return;
        const std::string p = ctx.path_of(&o);
        CheckExecutionTemplate(e->ExecutionPrefab,
                               "the enemy \"" + o.transform().path() + "\" (ExecutionPrefab)",
                               p.empty() ? "/" : p, ctx);
    });
    // A special execution stages the group's enemies together in the first one's template.
    pf::register_object_check([](pf::Object& o, pf::LoadContext& ctx) {
        if (!o.get_component<SpecialExecutionTrigger>()) return;
        std::string p = ctx.path_of(&o);
        if (p.empty()) p = "/";
        const std::string who = "the special-execution trigger \"" + o.transform().path() + "\"";
        pf::Object* group = o.parent();
        if (!group) {
            ctx.error_at(p, who + " has no parent object (its group of enemies)");
            return;
        }
        const auto enemies = group->get_components_in_children<Enemy>(true);
        const std::string n = std::to_string(enemies.size());
        if (enemies.size() < 2) {
            ctx.error_at(p, who + " is in the group \"" + group->transform().path() + "\" with " +
                                n + (enemies.size() == 1 ? " enemy" : " enemies") +
                                " (expected at least two)");
            return;
        }
        Enemy& first = *enemies.front();
        const std::string firstPath = first.object().transform().path();
        if (!first.ExecutionPrefab) {
            ctx.error_at(p, who + ": the group's first enemy \"" + firstPath +
                                "\" needs its ExecutionPrefab (the group's execution template)");
            return;
        }
        auto parts = ReadExecutionTemplate(*first.ExecutionPrefab.get());
        if (parts && parts->victims < int(enemies.size()))
            ctx.error_at(p, who + ": the execution template \"" + first.ExecutionPrefab.name +
                                "\" of the first enemy \"" + firstPath + "\" holds " +
                                std::to_string(parts->victims) +
                                " ExecutionEnemy doubles (expected one per group enemy, " + n +
                                ")");
    });
    return true;
}();

}  // namespace
