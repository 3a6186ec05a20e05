// An obstacle that patrols back and forth along the children of `waypointsParent`, pausing
// and turning round at each end; the runner stumbles when he runs into it. It moves level, at
// its own height. Metres, metres per second, seconds of game time. Behaviour; main thread only.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "level_objects/obstacle.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class Object;
}

class WaypointObstacle : public Obstacle {
public:
    float movementSpeed = 2;
    float rotationSpeed = 4;              // fraction of the turn per second
    pf::Ref<pf::Object> waypointsParent;  // may be empty: the obstacle stands
    float waypointDistanceTreshold = 0.2f;
    float waypointEndDelay = 1;

    void Start() override;
    void Update() override;

    // Read by tests.
    int32_t CurrentWaypoint() const { return _currentWaypoint; }
    bool IsMoving() const { return _isMoving; }
    bool IsWaiting() const { return _isWaiting; }

private:
    void Advance();
    pf::Routine EndPause();
    glm::vec3 ToWaypoint() const;  // horizontal direction to the target, normalised (or zero)

    glm::vec3 _waypointPos{0};
    int32_t _currentWaypoint = 0;
    bool _movingBackwards = false;
    bool _isMoving = false;
    bool _isWaiting = false;
};
