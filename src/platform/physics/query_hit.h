// Results of world queries (ray casts, shape casts): plain values in metres, world frame.
#pragma once

#include "platform/physics/ids.h"

#include <glm/vec3.hpp>

namespace pf::physics {

// Whether a query sees trigger colliders. UseGlobal follows World::set_queries_hit_triggers.
enum class QueryTriggers { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit surface normal at the hit, facing the caster
    float distance = 0.0f;   // along the ray or sweep from its start
    ColliderId collider;
    BodyId body;
};

}  // namespace pf::physics
