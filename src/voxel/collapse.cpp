/*
 * Floods the grid over flat cell indices to find groups of touching active cells, splits that list
 * at each -1, and empties all groups but the largest out of the live grid. CollapseBuilder puts
 * only the search on a job; its result goes to CutCollapsedPieces, which tests each cell again
 * because the grid may have changed since.
 */
#include "voxel/collapse.h"

#include <cstdint>

#include "platform/jobs/job_system.h"

namespace voxel {

std::vector<int> CollapseComponents(const std::vector<int>& voxels, const glm::ivec3& size) {
    std::vector<int> out;
    if (size.x < 0 || size.y < 0 || size.z < 0) return out;
    // Multiplied in 64 bits: 2000 cells a side make 8,000,000,000, too many for an int.
    const std::int64_t n64 = std::int64_t{size.x} * size.y * size.z;
    if (n64 != static_cast<std::int64_t>(voxels.size())) return out;
    const int n = static_cast<int>(n64);
    const int X = size.x, XY = size.x * size.y;
    std::vector<std::uint8_t> seen(n, 0);
    // Active cells not yet taken; at 0 both loops stop without scanning the rest.
    int left = 0;
    for (int v : voxels) left += v == 1;
    out.reserve(static_cast<std::size_t>(left) + 16);
    int scan = 0;  // next start: first active cell not yet taken, in index order
    while (left > 0) {
        while (scan < n && (voxels[scan] != 1 || seen[scan])) ++scan;
        if (scan >= n) break;
        if (!out.empty()) out.push_back(-1);
        // The output itself is the open list: expanded in order, new cells appended.
        std::size_t head = out.size();
        out.push_back(scan);
        seen[scan] = 1;
        --left;
        while (head < out.size() && left > 0) {
            const int c = out[head++];
            // Undoes index = x + y * X + z * XY. For size 4 x 3 x 2, cell 17 gives z 1, r 5, y 1,
            // x 1.
            const int z = c / XY, r = c % XY, y = r / X, x = r % X;
            // Without the edge tests, cell 3 of a row of 4 would count cell 4, the start of the
            // next row, as its neighbour.
            const int next[6] = {x + 1 < size.x ? c + 1 : -1,  y + 1 < size.y ? c + X : -1,
                                 z + 1 < size.z ? c + XY : -1, x > 0 ? c - 1 : -1,
                                 y > 0 ? c - X : -1,           z > 0 ? c - XY : -1};
            for (int k : next) {
                if (k < 0 || voxels[k] != 1 || seen[k]) continue;
                // Marked when appended, not when expanded, so a cell reached from two sides is
                // listed once.
                seen[k] = 1;
                out.push_back(k);
                --left;
            }
        }
    }
    return out;
}

std::vector<std::vector<int>> SplitComponents(const std::vector<int>& result) {
    std::vector<std::vector<int>> parts;
    if (result.empty()) return parts;
    parts.emplace_back();
    for (int v : result) {
        if (v == -1)
            parts.emplace_back();
        else
            parts.back().push_back(v);
    }
    return parts;
}

int LargestComponent(const std::vector<std::vector<int>>& components) {
    // The strict comparison keeps the first of equals: sizes 3, 5, 5 give 1.
    int best = -1;
    for (std::size_t i = 0; i < components.size(); ++i)
        if (best < 0 || components[i].size() > components[best].size()) best = static_cast<int>(i);
    return best;
}

CollapseCut CutCollapsedPieces(VoxelData& grid, const std::vector<int>& result,
                               NearestVoxelFinder* finder) {
    CollapseCut cut;
    const auto parts = SplitComponents(result);
    if (parts.size() < 2 || !grid.IsValid()) {
        cut.kept = parts.empty() ? -1 : 0;
        return cut;
    }
    cut.kept = LargestComponent(parts);
    const int n = grid.CellCount();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (static_cast<int>(i) == cut.kept) continue;
        Cluster piece;
        for (int c : parts[i]) {
            if (c < 0 || c >= n || !grid.Blocks[c].active) continue;
            piece.indices.push_back(c);
            // Must read the cell before the next line empties it.
            piece.voxels.push_back(PieceVoxelOf(grid, c));
            grid.Blocks[c] = Voxel::Empty();
            if (finder) finder->Remove(c);
        }
        // Added even if all its cells were skipped, so a piece can be empty.
        cut.pieces.push_back(std::move(piece));
    }
    return cut;
}

}  // namespace voxel

struct CollapseBuilder::Job {
    std::vector<int> voxels;
    glm::ivec3 size{0};
    std::vector<int> sortedVoxels;
};

CollapseBuilder::CollapseBuilder(const std::vector<int>& voxels, const glm::ivec3& size) {
    job_ = std::make_shared<Job>();
    job_->voxels = voxels;
    job_->size = size;
    // The job holds its own reference instead of `this`, so the builder can be moved while it
    // runs.
    std::shared_ptr<Job> job = job_;
    handle = pf::jobs::schedule([job] {
        job->sortedVoxels = voxel::CollapseComponents(job->voxels, job->size);
        job->voxels = {};
    });
}

std::vector<int> CollapseBuilder::GetResult() {
    // The worker writes sortedVoxels, so it must finish before the move. A second call returns an
    // empty list.
    handle.complete();
    if (!job_) return {};
    std::vector<int> out = std::move(job_->sortedVoxels);
    job_.reset();
    return out;
}

void CollapseBuilder::Dispose() {
    handle.complete();
    handle = {};
    job_.reset();
}
