// Authoring rules of the runner's objects that --validate enforces: a draw point lists the
// enemies that open it; the ground the waypoint rays hit has a size; a boss level opens with a
// level-start boss execution whose boss shows the level's start marker; a shootout trigger has a
// first-person player template for the default gun (each a template with an FPSController) and,
// with an entrance animation, the point the runner stands on for it.
#include "enemies/execution_boss.h"
#include "flow/level_settings.h"
#include "level_objects/shootout_trigger.h"
#include "platform/content/template.h"
#include "platform/content/validate.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "player/draw_point.h"
#include "player/fps_controller.h"
#include "player/level_start_execution.h"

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
        const int gun = ShootoutTrigger::EquippedGun();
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
    return true;
}();

}  // namespace
