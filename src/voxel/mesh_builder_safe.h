// `Safe` mesh builder: greedy meshing of a grid snapshot on one worker job over every axis into
// growing lists (no capacity limit). Owned by one voxel object or piece; start, poll and harvest
// it from the main thread. Reusable: later builds keep the buffers of earlier ones.
#pragma once

#include "platform/jobs/native_buffer.h"
#include "voxel/mesh_build_state.h"

class MeshBuilderSafe : public voxel::MeshBuilderBase {
public:
    // Copies what the build needs from `grid` and starts the build (small grids are meshed here
    // and then).
    void StartMeshDrawing(const VoxelData& grid,
                          pf::jobs::Allocator allocator = pf::jobs::Allocator::Persistent);
};
