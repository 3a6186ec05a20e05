// The compact vertex of voxel meshes, 8 bytes: corner coordinates in whole grid units (9 bits
// each, 0-511), the face it belongs to and its uv corner in one word, then the colour. Four per
// quad (VoxelQuad stands for them), drawn with one index pattern shared by every quad. Plain
// value, any thread.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/render/color32.h"

namespace pf::render {

// Faces: 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z (the outward normal).
struct VoxelVertex {
    // x | y << 9 | z << 18 | face << 27 | uv corner << 30 (corner: u = bit 1, v = bit 0)
    std::uint32_t packed = 0;
    Color32 color;
    friend bool operator==(const VoxelVertex&, const VoxelVertex&) = default;
};
static_assert(sizeof(VoxelVertex) == 8, "the vertex layout the shaders read");

// Largest corner coordinate a voxel vertex holds.
inline constexpr int kVoxelCoordMax = 511;

// Indices of quad q's two triangles: 4q + each of these.
inline constexpr std::uint32_t kVoxelQuadPattern[6] = {0, 1, 3, 3, 2, 0};

constexpr std::uint32_t pack_voxel_vertex(std::uint32_t x, std::uint32_t y, std::uint32_t z,
                                          std::uint32_t face, std::uint32_t corner) {
    return x | y << 9 | z << 18 | face << 27 | corner << 30;
}

// Position in grid units: the corner coordinates less half a unit (cell centres on integers).
inline glm::vec3 voxel_position(const VoxelVertex& v) {
    return glm::vec3(float(v.packed & 511u), float(v.packed >> 9 & 511u),
                     float(v.packed >> 18 & 511u)) -
           0.5f;
}

inline int voxel_face(const VoxelVertex& v) {
    return int(v.packed >> 27 & 7u);
}

// Outward unit normal of the vertex's face (zero for a code past 5).
inline glm::vec3 voxel_normal(const VoxelVertex& v) {
    const int face = voxel_face(v);
    glm::vec3 n(0.0f);
    if (face < 6) n[face >> 1] = (face & 1) ? -1.0f : 1.0f;
    return n;
}

inline glm::vec2 voxel_uv(const VoxelVertex& v) {
    const std::uint32_t corner = v.packed >> 30;
    return glm::vec2(float(corner >> 1), float(corner & 1u));
}

}  // namespace pf::render
