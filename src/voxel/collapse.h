// Collapse: connected components of the active cells (face neighbours) and cutting every
// component but the largest off the grid. CollapseBuilder runs the search on pf::jobs over a copy
// of the cells; cutting runs on the main thread over the live grid.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/jobs/job_handle.h"
#include "voxel/destruction.h"
#include "voxel/nearest_voxel.h"
#include "voxel/voxel_data.h"

namespace voxel {

// The components of `voxels` (1 = active, 0 = empty, one per cell of `size`), each in breadth-
// first order from its first cell in index order (neighbours tried +x, +y, +z, -x, -y, -z),
// components in order of their first cell, separated by -1. Linear in the cell count. Empty
// when the array does not match the size.
std::vector<int> CollapseComponents(const std::vector<int>& voxels, const glm::ivec3& size);

// The result cut at each -1.
std::vector<std::vector<int>> SplitComponents(const std::vector<int>& result);
// The first of the largest components, or -1 for none.
int LargestComponent(const std::vector<std::vector<int>>& components);

struct CollapseCut {
    int kept = -1;                // component that stays
    std::vector<Cluster> pieces;  // every other component, in order, as pieces to throw
};

// Every component but the largest leaves `grid` (cells become the empty voxel). The components
// come from a snapshot: cells switched off since then are left out of the pieces rather than
// coming back as black voxels. `finder`, if given, forgets the removed cells.
CollapseCut CutCollapsedPieces(VoxelData& grid, const std::vector<int>& result,
                               NearestVoxelFinder* finder = nullptr);

}  // namespace voxel

// Runs CollapseComponents on a worker thread over a copy of the grid's 1/0 cells.
class CollapseBuilder {
public:
    CollapseBuilder() = default;
    CollapseBuilder(const std::vector<int>& voxels, const glm::ivec3& size);
    CollapseBuilder(const CollapseBuilder&) = delete;
    CollapseBuilder& operator=(const CollapseBuilder&) = delete;
    CollapseBuilder(CollapseBuilder&&) = default;
    CollapseBuilder& operator=(CollapseBuilder&&) = default;
    ~CollapseBuilder() { Dispose(); }

    bool IsCompleted() const { return handle.is_completed(); }
    // Waits for the job and hands over the sorted cells (components separated by -1).
    std::vector<int> GetResult();
    void Dispose();

    pf::jobs::JobHandle handle;

private:
    struct Job;
    std::shared_ptr<Job> job_;
};
