// Collider shapes in the owning body's local frame, metres. Plain values (meshes hold copies of
// their vertex and index lists).
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

namespace pf::physics {

enum class Axis { X = 0, Y = 1, Z = 2 };

struct BoxShape {
    glm::vec3 half_extents{0.5f};
};

struct SphereShape {
    float radius = 0.5f;
};

// `height` is the whole length along `axis`, caps included (at least 2 × radius).
struct CapsuleShape {
    float radius = 0.5f;
    float height = 2.0f;
    Axis axis = Axis::Y;
};

// Triangle mesh (three indices per triangle). Collides only on static and kinematic bodies; on a
// dynamic body it is left out of contacts (queries still see it): use a convex mesh there.
struct MeshShape {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
};

// The convex hull of the points.
struct ConvexMeshShape {
    std::vector<glm::vec3> vertices;
};

using Shape = std::variant<BoxShape, SphereShape, CapsuleShape, MeshShape, ConvexMeshShape>;

}  // namespace pf::physics
