// One merged face of a grid of at most 511 cells a side, as the mesh jobs record it before it
// becomes compact vertices: 12 bytes, already in the vertex word's terms. Plain value, any
// thread.
#pragma once

#include <cstdint>

namespace voxel {

struct CompactQuad {
    // Bottom-left vertex word (pf::render::pack_voxel_vertex): corner cell coordinates, face
    // code, uv corner 0.
    std::uint32_t corner = 0;
    // Width along the plane's axis u and height along v, each in its own 9-bit field of the
    // vertex word, so that corner + the u field is the top-left corner and so on.
    std::uint32_t extent = 0;
    std::uint32_t color = 0;  // the mesh colour's four bytes as they lie in memory
};

}  // namespace voxel
