// `Fast` mesh builder: greedy meshing with one worker job index per plane (X + Y + Z + 3) into a
// fixed-capacity quad buffer shared through one atomic counter. Owned by one voxel object; start,
// poll and harvest it from the main thread.
#pragma once

#include <glm/vec4.hpp>

#include "platform/jobs/native_buffer.h"
#include "voxel/mesh_build_state.h"

class MeshBuilderParallel : public voxel::MeshBuilderBase {
public:
    // As MeshBuilder::StartMeshDrawing; with `parallel` the planes run in batches of 64 on as
    // many workers as are free, otherwise one after another on one worker.
    void StartMeshDrawing(const VoxelData& grid, const glm::ivec4& arrayLength,
                          pf::jobs::Allocator allocator = pf::jobs::Allocator::Persistent,
                          bool parallel = false);
};
