// One quad of a voxel mesh, 12 bytes: its bottom-left corner word, its extent and its colour,
// from which its four compact voxel vertices follow by adds (expand_voxel_quad). The renderer
// draws these records one instance a quad. Plain value, any thread.
#pragma once

#include <cstdint>

#include "platform/render/color32.h"
#include "platform/render/voxel_vertex.h"

namespace pf::render {

struct VoxelQuad {
    // Bottom-left vertex word (pack_voxel_vertex): corner cell coordinates, face code, uv
    // corner 0.
    std::uint32_t corner = 0;
    // Width along the face's axis u (the axis after the face's) and height along v (the one
    // after that), each in that axis's 9-bit field of the vertex word, so that corner + the u
    // field is the top-left corner and corner + extent the top-right.
    std::uint32_t extent = 0;
    Color32 color;
    friend bool operator==(const VoxelQuad&, const VoxelQuad&) = default;
};
static_assert(sizeof(VoxelQuad) == 12, "the instance layout the shaders read");

// The face's 9-bit field of axis u (the one after the face's axis) in a vertex word.
constexpr std::uint32_t voxel_u_field(std::uint32_t corner) {
    constexpr std::uint32_t kField[4] = {511u << 9, 511u << 18, 511u, 0};
    return kField[corner >> 28 & 3u];
}

// The word of vertex k (0-3) of the quad in the drawn order: bottom-left, bottom-right,
// top-left, top-right, or bottom-left, top-left, bottom-right, top-right for faces of normal -1
// (even face codes), so that every quad is drawn by kVoxelQuadPattern.
constexpr std::uint32_t voxel_quad_word(const VoxelQuad& q, int k) {
    const std::uint32_t du = q.extent & voxel_u_field(q.corner);
    const std::uint32_t dv = q.extent - du;
    const bool negative = (q.corner >> 27 & 1u) != 0;
    // The uv corner: u = bit 1 (top), v = bit 0 (right).
    const std::uint32_t uv = k == 0 ? 0u : k == 3 ? 3u : (k == 1) == negative ? 1u : 2u;
    return q.corner + (uv & 2u ? du : 0u) + (uv & 1u ? dv : 0u) + (uv << 30);
}

inline VoxelVertex voxel_quad_vertex(const VoxelQuad& q, int k) {
    return {voxel_quad_word(q, k), q.color};
}

// The quad's four vertices in the drawn order (vertex base 4q of kVoxelQuadPattern).
inline void expand_voxel_quad(const VoxelQuad& q, VoxelVertex out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = voxel_quad_vertex(q, k);
}

// A quad from its bottom-left corner cell, face code (0-5), width along u and height along v.
constexpr VoxelQuad make_voxel_quad(std::uint32_t x, std::uint32_t y, std::uint32_t z,
                                    std::uint32_t face, std::uint32_t width, std::uint32_t height,
                                    Color32 color) {
    const std::uint32_t d = face >> 1, u = (d + 1) % 3, v = (d + 2) % 3;
    return {pack_voxel_vertex(x, y, z, face, 0), width << (9 * u) | height << (9 * v), color};
}

}  // namespace pf::render
