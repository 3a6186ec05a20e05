/*
 * Drives the obstacle with a per-frame tick and a pause routine that share two flags. Update turns
 * it towards the current waypoint and, while _isMoving holds, steps it forward; on arrival Advance
 * picks the next child. At either end Advance also starts EndPause, which holds the tick still
 * through _isWaiting, then lets it turn in place before movement resumes.
 */
#include "level_objects/waypoint_obstacle.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

void WaypointObstacle::Start() {
    pf::Object* parent = waypointsParent.get();
    if (!parent || parent->child_count() < 2) return;  // too few points: it stands
    _isMoving = true;
    Advance();
}

// The index is stepped before use, so the first target is child 1. With three children the targets
// run 1, 2, 1, 0, 1, 2, and the pause starts on each change of direction.
void WaypointObstacle::Advance() {
    pf::Object* parent = waypointsParent.get();
    if (!parent || parent->child_count() < 2) {
        _isMoving = false;
        return;
    }
    const int count = parent->child_count();
    bool reversed = false;
    if (!_movingBackwards) {
        if (++_currentWaypoint >= count) {
            _movingBackwards = true, _currentWaypoint = count - 2, reversed = true;
        }
    } else if (--_currentWaypoint < 0) {
        _movingBackwards = false, _currentWaypoint = 1, reversed = true;
    }
    // The position is copied here, so a waypoint that moves later is not followed until it is
    // picked again. Taking the obstacle's own height keeps the path level.
    _waypointPos = parent->child(_currentWaypoint)->transform().position();
    _waypointPos.y = transform().position().y;
    if (reversed) start_routine(EndPause());
}

glm::vec3 WaypointObstacle::ToWaypoint() const {
    glm::vec3 d = _waypointPos - transform().position();
    d.y = 0;
    const float len = glm::length(d);
    // A zero vector means the target is reached in the plane; dividing by such a tiny length would
    // give a meaningless direction.
    return len > 1e-5f ? d / len : glm::vec3(0);
}

void WaypointObstacle::Update() {
    if (_isWaiting) return;
    const float dt = pf::Time::delta_time();
    const glm::vec3 to = ToWaypoint();
    if (glm::length(to) > 0) {
        // Spherical interpolation of the facing towards the target; both are level, so it is
        // a turn about up by the fraction k of the angle between them (the shorter way).
        const glm::vec3 f = transform().forward();
        // At speed 4 and a 0.02 s frame, 0.08 of the remaining angle is turned; the clamp stops a
        // long frame from swinging past the target.
        const float k = std::clamp(dt * rotationSpeed, 0.0f, 1.0f);
        const float from = std::atan2(f.x, f.z);
        // Yaw is measured from +z towards +x. Going from 170 to -170 degrees gives -340, which the
        // loops below wrap to a turn of +20.
        float delta = std::atan2(to.x, to.z) - from;
        while (delta > glm::pi<float>()) delta -= 2 * glm::pi<float>();
        while (delta < -glm::pi<float>()) delta += 2 * glm::pi<float>();
        const float yaw = from + delta * k;
        transform().set_forward(glm::vec3(std::sin(yaw), 0, std::cos(yaw)));
    }
    if (!_isMoving) return;
    // It steps along its facing, not straight at the waypoint, so it walks a curve until the turn
    // is complete.
    transform().set_position(transform().position() + transform().forward() * movementSpeed * dt);
    glm::vec3 d = _waypointPos - transform().position();
    d.y = 0;
    if (glm::length(d) < waypointDistanceTreshold) Advance();
}

// While _isWaiting is set the tick returns at once. Once it is cleared with _isMoving still false,
// the tick turns the obstacle but does not step it.
pf::Routine WaypointObstacle::EndPause() {
    _isMoving = false;
    _isWaiting = true;
    co_await pf::WaitSeconds(waypointEndDelay);
    _isWaiting = false;
    // The tick turns it in place until it faces its next point.
    for (;;) {
        const glm::vec3 to = ToWaypoint();
        // Standing on the target leaves no direction to face, so there is no turn to wait for.
        if (glm::length(to) == 0) break;
        const glm::vec3 f = transform().forward();
        const float c = glm::dot(glm::normalize(glm::vec3(f.x, 0, f.z)), to);
        // Rounding can push the dot product just past 1, where acos gives NaN and the comparison
        // could not end the loop; hence the clamp.
        if (std::acos(std::clamp(c, -1.0f, 1.0f)) < glm::radians(5.0f)) break;
        co_await pf::NextFrame{};
    }
    _isMoving = true;
}

namespace {
const pf::ComponentRegistrar<WaypointObstacle> waypoint_obstacle_type(
    "WaypointObstacle", [](pf::TypeBuilder<WaypointObstacle>& t) {
        t.base<Obstacle>()
            .field("movementSpeed", &WaypointObstacle::movementSpeed, pf::non_negative())
            .field("rotationSpeed", &WaypointObstacle::rotationSpeed, pf::non_negative())
            .field("waypointsParent", &WaypointObstacle::waypointsParent)
            .field("waypointDistanceTreshold", &WaypointObstacle::waypointDistanceTreshold,
                   pf::non_negative())
            .field("waypointEndDelay", &WaypointObstacle::waypointEndDelay, pf::non_negative());
    });
}  // namespace
