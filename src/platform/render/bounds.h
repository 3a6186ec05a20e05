// An axis-aligned box in metres (centre and half sizes). Plain value.
#pragma once

#include <glm/glm.hpp>

namespace pf::render {

struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};  // half the size along each axis

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    static Bounds from_min_max(glm::vec3 lo, glm::vec3 hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
};

}  // namespace pf::render
