/*
 * Picks the cells a hit takes out of a voxel grid and turns cut clusters into grids of their own.
 * RemovalCount and ClusterSize turn impact speed into counts; RemoveNearestVoxels and CutCluster
 * then empty that many cells at most. Both change the grid and its NearestVoxelFinder together,
 * cell by cell, so the next search sees the cells already gone. A cluster's voxels go on to
 * BuildPieceGrid, which shifts them to start at the origin.
 */
#include "voxel/destruction.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <glm/common.hpp>

#include "platform/log/log.h"

namespace voxel {

PieceVoxel PieceVoxelOf(const VoxelData& grid, int index) {
    const glm::ivec3 c = grid.Cell(index);
    const glm::vec4& col = grid.Blocks[index].color;
    return {glm::vec3(c), glm::vec4(col.r * 255.0f, col.g * 255.0f, col.b * 255.0f, 255.0f)};
}

int RemovalCount(float relativeVel, float collisionStrength) {
    const double v = std::floor(double(relativeVel * collisionStrength));
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0.
    if (!(v > 0.0)) return 0;
    // Clamped before the cast, because casting a double outside int range is undefined. A speed of
    // 7.9 with strength 0.5 gives 3.95, so 3 voxels.
    return v >= double(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

float SearchRadius(float overrideMax, float maxVoxelDistance) {
    return overrideMax == -1.0f ? maxVoxelDistance : overrideMax;
}

std::vector<RemovedVoxel> RemoveNearestVoxels(VoxelData& grid, NearestVoxelFinder& finder,
                                              const glm::vec3& p, int n, float r) {
    std::vector<RemovedVoxel> removed;
    for (int k = 0; k < n; ++k) {
        const int i = finder.GetNearestVoxel(grid, p, r);
        if (i < 0) break;
        // The colour must be read before the next line overwrites the cell.
        removed.push_back({i, grid.Blocks[i].color});
        grid.Blocks[i] = Voxel::Empty();
        finder.Remove(i);
    }
    return removed;
}

int ClusterSize(bool relativeSize, float relativeVel, float relativeFragmentScale, int randomSize) {
    if (!relativeSize) return randomSize;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double v = std::nearbyint(double(relativeVel * relativeFragmentScale));  // halves to even
    if (!(v > double(INT_MIN))) return std::isnan(v) ? 0 : INT_MIN;
    return v >= double(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

std::optional<Cluster> CutCluster(VoxelData& grid, NearestVoxelFinder& finder, const glm::vec3& p,
                                  int size, float r, const std::function<int()>& drawDirection) {
    // The start cell is looked up before size matters, so a size of 0 or less still tells "nothing
    // in reach" (nullopt) from "nothing to cut" (an empty cluster).
    int i = finder.GetNearestVoxel(grid, p, r);
    if (i < 0) return std::nullopt;
    Cluster cluster;
    for (int k = 0; k < size; ++k) {
        if (k > 0) {
            // The walk goes on from the cell just emptied, so it cannot step back onto its own
            // path; it ends early at a cell with no active neighbour.
            i = GetRandomNeighboar(grid, i, drawDirection ? drawDirection() : 0);
            if (i < 0) break;
        }
        cluster.indices.push_back(i);
        cluster.voxels.push_back(PieceVoxelOf(grid, i));
        grid.Blocks[i] = Voxel::Empty();
        finder.Remove(i);
    }
    return cluster;
}

glm::vec3 GetMinV3(const std::vector<PieceVoxel>& voxels) {
    if (voxels.empty()) return glm::vec3(0.0f);
    glm::vec3 m = voxels[0].position;
    for (const PieceVoxel& v : voxels) m = glm::min(m, v.position);
    return m;
}

glm::vec3 GetMinV3I(const VoxelData& grid, const std::vector<int>& indices) {
    if (indices.empty()) return glm::vec3(0.0f);
    glm::vec3 m = To3D(indices[0], grid.Size.x, grid.Size.y);
    for (int i : indices) m = glm::min(m, To3D(i, grid.Size.x, grid.Size.y));
    return m;
}

std::optional<PieceGrid> BuildPieceGrid(const std::vector<PieceVoxel>& voxels) {
    if (voxels.empty()) {
        pf::log_error("Fragment Length can not be zero");
        return std::nullopt;
    }
    PieceGrid piece;
    piece.min = GetMinV3(voxels);
    glm::ivec3 length(0);
    const auto toInt = [](float v) {
        // NaN and values outside int range become 0 instead of reaching an undefined cast.
        return v > -2147483648.0f && v < 2147483648.0f ? static_cast<int>(v) : 0;
    };
    for (const PieceVoxel& v : voxels) {
        const glm::vec3 q = v.position - piece.min;
        // An offset of n needs n + 1 cells: x positions 4 to 6 have minimum 4, a largest offset of
        // 2 and a length of 3.
        length = glm::max(length, glm::ivec3(toInt(q.x), toInt(q.y), toInt(q.z)) + 1);
    }
    // Pieces are cut from one model, so their box is small; refuse nonsense positions rather than
    // allocating a huge grid.
    const double cells = double(length.x) * length.y * length.z;
    if (length == glm::ivec3(0) || cells > double(1 << 26)) {
        pf::log_error("Fragment Length can not be zero");
        return std::nullopt;
    }
    piece.grid = *MakeEmptyGrid(length);
    for (std::size_t k = 0; k < voxels.size(); ++k) {
        const glm::vec3 q = glm::floor(voxels[k].position - piece.min);
        const glm::ivec3 c(toInt(q.x), toInt(q.y), toInt(q.z));
        // Tests q as well as c, because toInt has already turned a NaN into 0, which would pass as
        // a valid cell.
        if (!(q.x >= 0 && q.y >= 0 && q.z >= 0) || !piece.grid.Contains(c.x, c.y, c.z)) {
            char buf[200];
            std::snprintf(buf, sizeof buf,
                          "Error: Position (%g, %g, %g), Final Index %d, Data Index %zu, Final "
                          "Length %d/%d/%d",
                          voxels[k].position.x, voxels[k].position.y, voxels[k].position.z,
                          piece.grid.Index(c.x, c.y, c.z), k, length.x, length.y, length.z);
            pf::log_error(buf);
            continue;
        }
        // When two voxels fall in the same cell, the later one wins.
        piece.grid.Blocks[piece.grid.Index(c.x, c.y, c.z)] = Voxel(voxels[k].color255, true);
    }
    return piece;
}

}  // namespace voxel
