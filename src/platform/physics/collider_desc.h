// What a collider is made with: a shape placed at a local pose on its body (metres), its layer,
// trigger flag and surface. Plain values; the World copies what it needs.
#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/shapes.h"

namespace pf::physics {

struct ColliderDesc {
    Shape shape = BoxShape{};
    glm::vec3 center{0.0f};                      // offset in the body's frame
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // rotation in the body's frame
    int layer = 0;                               // 0..31
    bool trigger = false;  // no contact response; reports trigger enter/stay/exit instead
    bool enabled = true;
    float friction = 0.6f;    // combined as the average of both sides
    float bounciness = 0.0f;  // combined as the average of both sides
    void* user = nullptr;
    uint64_t user_id = 0;
};

}  // namespace pf::physics
