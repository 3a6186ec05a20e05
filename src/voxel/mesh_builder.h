// `Normal` mesh builder: greedy meshing of a grid snapshot on worker jobs, the result assembled
// straight into the mesh arrays. Owned by one voxel object or piece; start, poll and harvest it
// from the main thread. Reusable: later builds keep the buffers of earlier ones.
#pragma once

#include <glm/vec4.hpp>

#include "platform/jobs/native_buffer.h"
#include "voxel/mesh_build_state.h"

class MeshBuilder : public voxel::MeshBuilderBase {
public:
    // Copies what the build needs from `grid` (the grid may change right after) and starts the
    // build: on one worker, or with `parallel` on up to three at once. Small grids are meshed
    // here and then. `arrayLength` is the nominal capacity (arrayLength.x / 4 quads); the quad
    // lists grow past it when a grid needs more, never writing past their storage.
    void StartMeshDrawing(const VoxelData& grid, const glm::ivec4& arrayLength,
                          pf::jobs::Allocator allocator = pf::jobs::Allocator::Persistent,
                          bool parallel = false);
};
