// Trigger and contact events gathered during one physics step, delivered by World::events() after
// it. Plain values; positions in metres, velocities in m/s, impulses in newton-seconds.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/physics/ids.h"

namespace pf::physics {

// Order within a step: every Enter, then every Stay, then every Exit.
enum class EventPhase { Enter = 0, Stay = 1, Exit = 2 };
enum class EventKind { Trigger = 0, Contact = 1 };

struct ContactPoint {
    glm::vec3 point{0.0f};    // on the surface of collider b
    glm::vec3 normal{0.0f};   // unit, pointing from b towards a
    float separation = 0.0f;  // negative while penetrating
};

// One pair of colliders. For triggers, `collider_a` is a trigger (when both are triggers, the
// lower id). For contacts, `collider_a` has the lower id. Exit events carry no points.
struct Event {
    EventKind kind = EventKind::Trigger;
    EventPhase phase = EventPhase::Enter;
    BodyId body_a;
    ColliderId collider_a;
    BodyId body_b;
    ColliderId collider_b;
    // Contacts only: velocity of body a minus velocity of body b, taken before the step resolved
    // the contact (so a landing body reports its impact speed), total impulse and the touching
    // points.
    glm::vec3 relative_velocity{0.0f};
    float impulse = 0.0f;
    std::vector<ContactPoint> points;
};

}  // namespace pf::physics
