// `Fast` mesh builder: greedy meshing of a grid snapshot in chunks of planes, spread over as
// many workers as are free when scheduled in parallel; every chunk adds its quads to one shared
// atomic counter and fills its own stretch of the mesh arrays. Owned by one voxel object; start,
// poll and harvest it from the main thread. Reusable: later builds keep the buffers.
#pragma once

#include <glm/vec4.hpp>

#include "platform/jobs/native_buffer.h"
#include "voxel/mesh_build_state.h"

class MeshBuilderParallel : public voxel::MeshBuilderBase {
public:
    // As MeshBuilder::StartMeshDrawing; with `parallel` the copy of a large grid is shared with
    // free workers too and the planes run on every worker, otherwise one after another on one.
    void StartMeshDrawing(const VoxelData& grid, const glm::ivec4& arrayLength,
                          pf::jobs::Allocator allocator = pf::jobs::Allocator::Persistent,
                          bool parallel = false);
};
