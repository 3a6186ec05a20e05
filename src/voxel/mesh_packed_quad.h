// One merged face as the mesh jobs record it before it becomes vertices: its place in its plane
// (grid cells), its size, the slot of its colour in the grid snapshot, face direction and plane.
// Plain value, any thread.
#pragma once

#include <cstdint>

namespace voxel {

struct PackedQuad {
    std::int32_t i = 0;       // first cell along the plane's axis u = (axis + 1) % 3
    std::int32_t j = 0;       // first cell along the plane's axis v = (axis + 2) % 3
    std::int32_t width = 0;   // cells along u
    std::int32_t height = 0;  // cells along v
    std::uint32_t color = 0;  // colour slot in the snapshot (MeshGrid::Color)
    std::int32_t plane = 0;   // face coordinate along `axis`: the slice s + 1
    std::int32_t axis = 0;    // 0 = x, 1 = y, 2 = z
    std::int32_t normal = 0;  // -1 or +1
};

}  // namespace voxel
