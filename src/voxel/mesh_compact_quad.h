// One merged face of a grid of at most 511 cells a side, as the mesh jobs record it and the
// compact mesh holds it: the renderer's 12-byte voxel quad record. Plain value, any thread.
#pragma once

#include "platform/render/voxel_quad.h"

namespace voxel {

using CompactQuad = pf::render::VoxelQuad;

}  // namespace voxel
