// `Normal` mesh builder: greedy meshing with one worker job index per axis into a fixed-capacity
// quad buffer. Owned by one voxel object; start, poll and harvest it from the main thread.
#pragma once

#include <glm/vec4.hpp>

#include "platform/jobs/native_buffer.h"
#include "voxel/mesh_build_state.h"

class MeshBuilder : public voxel::MeshBuilderBase {
public:
    // Copies what the build needs from `grid` (the grid may change right after) and schedules
    // the job. arrayLength.x / 4 quads fit the buffer (more are meshed again into a growing list,
    // never written past it); with `parallel` the three axes may run on three workers at once.
    void StartMeshDrawing(const VoxelData& grid, const glm::ivec4& arrayLength,
                          pf::jobs::Allocator allocator = pf::jobs::Allocator::Persistent,
                          bool parallel = false);
};
