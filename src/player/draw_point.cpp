/*
 * Holds a trigger shut until its listed enemies are dead, then stops the runner who enters it.
 * Awake closes the point and checks the list once; later deaths count only when CheckIfEnemiesDead
 * is called again. Contact hands the point's position to the runner and destroys the point, so it
 * works once.
 */
#include "player/draw_point.h"

#include "camera/camera_controller.h"
#include "camera/timeline_handler.h"
#include "enemies/enemy.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "player/player.h"

void DrawPoint::Awake() {
    _isAnimated = get_component<TimelineHandler>() != nullptr;
    // Closed until opened: the trigger off and the marker hidden.
    if (auto* c = get_component<pf::Collider>()) c->set_enabled(false);
    if (object().child_count() > 0) object().child(0)->set_active(false);
    // Runs after the closing steps above, which would otherwise shut a point that opens at once.
    // CheckIfEnemiesDead ignores an empty list, so that case is opened here.
    if (enemies.empty())
        Activate();
    else
        CheckIfEnemiesDead();
}

void DrawPoint::CheckIfEnemiesDead() {
    if (enemies.empty()) return;
    for (const auto& ref : enemies) {
        Enemy* e = ref.get();
        // A reference that no longer resolves counts as dead.
        if (e && !e->IsDead) return;  // the first living enemy keeps the point shut
    }
    Activate();
}

void DrawPoint::Activate() {
    _open = true;
    if (auto* c = get_component<pf::Collider>()) c->set_enabled(true);
    if (object().child_count() > 0) object().child(0)->set_active(true);
}

void DrawPoint::OnTriggerEnter(pf::Collider& other) {
    if (_isAnimated || !_open) return;
    Player* runner = other.object().get_component<Player>();
    // The touching collider may sit on a child of the runner.
    if (!runner) runner = other.object().get_component_in_parent<Player>();
    if (!runner) return;
    if (auto* cc = CameraController::instance) cc->FixedDrawPosition = false;
    runner->StopMoving(true, true, true);
    runner->CameraTargetPos = transform().position();
    object().world().destroy(&object());
}

namespace {
const pf::ComponentRegistrar<DrawPoint> draw_point_type(
    "DrawPoint", [](pf::TypeBuilder<DrawPoint>& t) {
        t.field("enemies", &DrawPoint::enemies)
            .operation("CheckIfEnemiesDead", &DrawPoint::CheckIfEnemiesDead)
            .operation("Activate", &DrawPoint::Activate);
    });
}  // namespace
