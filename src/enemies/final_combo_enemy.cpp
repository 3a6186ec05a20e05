/*
 * Brings in the last enemy and lets it fire blanks at the runner. The inherited
 * _minigameInProgress serves as the passive switch: Awake sets it, Update returns early while it
 * is set, and RunToWaypoint clears it when the run ends. Aiming therefore follows from a call to
 * MoveToWaypoint.
 */
#include "enemies/final_combo_enemy.h"

#include <algorithm>

#include "enemies/blank_fire.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/graphics/particle_system.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

void FinalComboEnemy::Awake() {
    _anim.reset(object().get_component<pf::Animator>());
    _minigameInProgress = true;  // passive until it has reached its point
}

// Replaces Enemy's Update without calling it, so the base class's work per frame is not done for
// this enemy.
void FinalComboEnemy::Update() {
    pf::Component* runner = _player.get();
    if (!runner || !runner->object().active_in_hierarchy() || _minigameInProgress) return;
    if (auto* a = _anim.get()) a->play("Aim");
    enemies::face_horizontally(transform(), runner->transform().position());
    // At most one blank is counted and flashed per frame, however long the frame was.
    if (enemies::tick_blanks(_shootTimer, gunFireRate, pf::Time::delta_time())) {
        ++_blanksFired;
        if (auto* flash = gunMuzzleFlash.get()) flash->play();
    }
}

void FinalComboEnemy::MoveToWaypoint() {
    // A call during the run is ignored, so that a second routine does not move the enemy as well.
    if (_running) return;
    start_routine(RunToWaypoint());
}

pf::Routine FinalComboEnemy::RunToWaypoint() {
    if (!waypoint.get()) {
        // Reported by the content check; in play the enemy fights where it stands.
        pf::log_warning("final combo enemy '" + object().name() + "' has no waypoint");
        _minigameInProgress = false;
        co_return;
    }
    _running = true;
    if (auto* a = _anim.get()) a->play("Run");
    pf::Transform& t = transform();
    const glm::vec3 to = waypoint->transform().position() - t.position();
    const float full = glm::length(to);
    // An enemy already standing on the point gets a zero direction instead of a division by zero,
    // and the loop ends at its first distance check.
    glm::vec3 dir = full > 1e-6f ? to / full : glm::vec3(0);
    // The length lost here is not restored and slows the run: (0, 0.6, 0.8) becomes (0, 0, 0.8),
    // so a movementSpeed of 4 yields 3.2 units per second.
    dir.y = 0;
    if (glm::dot(dir, dir) > 1e-10f) t.set_forward(glm::normalize(dir));
    for (;;) {
        // Fetched anew each frame because the point may be gone after the wait; the run then ends
        // where the enemy is.
        pf::Object* point = waypoint.get();
        if (!point) break;
        const glm::vec3 target = point->transform().position();
        const float left = glm::distance(t.position(), target);
        if (left <= waypointTreshold) break;
        // The step never carries it past the point, so a long frame or a high speed still
        // ends the run instead of overshooting for ever.
        const float dirLength = glm::length(dir);
        if (dirLength < 1e-6f) break;  // the point is straight above or below
        // With a dirLength of 1, speed 4 and a frame of 0.1 seconds the step is 0.4; with 0.3 left
        // it is cut to 0.3.
        const float step = std::min(dirLength * movementSpeed * pf::Time::delta_time(), left);
        t.set_position(t.position() + dir / dirLength * step);
        co_await pf::NextFrame{};
    }
    // Every break above leads here, so a run cut short also shows the marker and starts the
    // aiming.
    _running = false;
    _minigameInProgress = false;
    if (auto* fx = checkpointFX.get()) fx->set_active(true);
}

namespace {
const pf::ComponentRegistrar<FinalComboEnemy> final_combo_enemy_type(
    "FinalComboEnemy", [](pf::TypeBuilder<FinalComboEnemy>& t) {
        t.base<Enemy>()
            .field("movementSpeed", &FinalComboEnemy::movementSpeed)
            .field("waypointTreshold", &FinalComboEnemy::waypointTreshold)
            .field("waypoint", &FinalComboEnemy::waypoint)
            .field("gunFireRate", &FinalComboEnemy::gunFireRate)
            .field("gunMuzzleFlash", &FinalComboEnemy::gunMuzzleFlash)
            .field("checkpointFX", &FinalComboEnemy::checkpointFX)
            .operation("MoveToWaypoint", &FinalComboEnemy::MoveToWaypoint);
    });
}  // namespace
