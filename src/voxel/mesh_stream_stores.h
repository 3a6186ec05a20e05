// When the mesh builders write vertices with streaming stores (x86-64 with SSE2:
// PS_VOXEL_STREAM_STORES) and from what mesh size. Compile-time constants, any thread.
#pragma once

#include <cstddef>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define PS_VOXEL_STREAM_STORES 1
#endif

namespace voxel {

// Meshes of at least this many quads are written with streaming stores: arrays this large do not
// stay in cache until they are read, and the stores then neither read the lines first nor push
// the snapshot out of cache.
constexpr std::size_t kStreamQuads = 16384;

}  // namespace voxel
