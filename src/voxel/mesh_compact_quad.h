// One merged face of a grid of at most 511 cells a side, as the mesh jobs record it and the
// compact mesh holds it: the renderer's 12-byte voxel quad record, and how a face of a plane
// becomes one. Plain values, any thread.
#pragma once

#include <cstdint>

#include "platform/render/voxel_quad.h"

namespace voxel {

using CompactQuad = pf::render::VoxelQuad;

// The shifts of the planes across one axis d in a quad record (the fields of
// pf::render::pack_voxel_vertex): column i runs along u = d + 1, row j along v = d + 2.
struct CompactQuadShifts {
    std::uint32_t u, v, d, face;

    constexpr explicit CompactQuadShifts(int axis)
        : u(9u * static_cast<std::uint32_t>((axis + 1) % 3)),
          v(9u * static_cast<std::uint32_t>((axis + 2) % 3)),
          d(9u * static_cast<std::uint32_t>(axis)),
          face(static_cast<std::uint32_t>(2 * axis) << 27) {}

    // The record of the quad of `width` x `height` cells from cell (i, j) of plane `plane`
    // (corner coordinates are the cell numbers of the face's corners); a face of normal +1
    // looks down its axis, so it takes the odd face code.
    constexpr CompactQuad Record(int i, int j, int width, int height, int plane, int normal,
                                 pf::render::Color32 color) const {
        return {static_cast<std::uint32_t>(i) << u | static_cast<std::uint32_t>(j) << v |
                    static_cast<std::uint32_t>(plane) << d | face |
                    static_cast<std::uint32_t>(normal > 0) << 27,
                static_cast<std::uint32_t>(width) << u | static_cast<std::uint32_t>(height) << v,
                color};
    }
};

}  // namespace voxel
