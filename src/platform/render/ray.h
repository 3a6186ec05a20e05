// A half line in world space (metres); direction is unit length. Plain value.
#pragma once

#include <glm/glm.hpp>

namespace pf::render {

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace pf::render
