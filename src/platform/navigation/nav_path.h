// Results of navigation queries: world metres; plain values.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace pf::nav {

enum class NavPathStatus {
    Complete,  // reaches the destination
    Partial,   // ends at the reachable point nearest the destination
    Invalid,   // no path: start or destination is off the navigation mesh
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<glm::vec3> corners;  // start, turning points, end; empty when Invalid
    float length() const;
};

struct NavRaycastHit {
    bool blocked = false;      // the mesh edge stopped the ray before its end
    glm::vec3 position{0.0f};  // where the ray stopped (its end when not blocked)
    glm::vec3 normal{0.0f};    // horizontal normal of the edge hit, zero when not blocked
    float distance = 0.0f;     // from the start, along the ray (m)
};

}  // namespace pf::nav
