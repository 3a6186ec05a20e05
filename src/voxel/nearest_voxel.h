// Nearest active cell to a point, answering exactly as a scan of every active cell in index order
// would (squared distances in single precision, the earlier cell winning ties, nothing at 999 or
// beyond) but through 4x4x4 bricks of candidate bits. Owned by one voxel object, main thread.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "voxel/voxel_data.h"

namespace voxel {

// Squared distance from p to the centre of cell (x, y, z): differences, then x, y, z squares
// summed in single precision.
inline float CellDistanceSq(const glm::vec3& p, int x, int y, int z) {
    const float dx = p.x - static_cast<float>(x), dy = p.y - static_cast<float>(y),
                dz = p.z - static_cast<float>(z);
    return dx * dx + dy * dy + dz * dz;
}

// Squared distances at or beyond this never count as found.
inline constexpr float kNearestSearchLimitSq = 999.0f;

class NearestVoxelFinder {
public:
    NearestVoxelFinder() = default;
    explicit NearestVoxelFinder(const VoxelData& grid) { Rebuild(grid); }

    // Takes the active cells of `grid` as candidates. Call again after cells become active
    // (a reset); cells switched off need nothing (they are dropped when met) or Remove.
    void Rebuild(const VoxelData& grid);
    // Drops a cell from the candidates (optional: inactive cells are skipped anyway).
    void Remove(int index);

    // The active cell of `grid` nearest to p (in cell units), or -1 when none lies below the
    // search limit or the nearest is farther than maxDistance. Rebuilds itself if the grid's
    // size changed.
    int GetNearestVoxel(const VoxelData& grid, const glm::vec3& p, float maxDistance);

private:
    static constexpr int kBrick = 4;
    glm::ivec3 size_{-1, -1, -1};
    glm::ivec3 bricks_{0, 0, 0};
    std::vector<std::uint64_t> bits_;  // per brick: bit (x + 4 (y + 4 z)) of its cells
};

// The plain linear scan, for reference and for one-off searches.
int GetNearestVoxelLinear(const VoxelData& grid, const glm::vec3& p, float maxDistance);

// A random active face neighbour of `cell`: the six directions are tried from startDirection
// (0-5, axis k mod 3, negative for k > 2), wrapping from 5 to 0; -1 when none is active.
int GetRandomNeighboar(const VoxelData& grid, int cell, int startDirection);

}  // namespace voxel
