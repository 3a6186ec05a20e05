// Cell selection of the voxel-removal destruction types, as functions over a grid. They edit the
// grid they are given (cells become the empty voxel) and report what they removed; creating cubes,
// pieces, effects and events stays with the caller. Main thread (the grid's owner).
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "voxel/nearest_voxel.h"
#include "voxel/voxel_data.h"

namespace voxel {

// Position (cell coordinates) and colour in 0-255 units with alpha 255: how voxel clusters are
// handed to pieces.
using PieceVoxel = ModelVoxel;

PieceVoxel PieceVoxelOf(const VoxelData& grid, int index);

struct RemovedVoxel {
    int index = -1;
    glm::vec4 color{0.0f};  // the cell's colour before removal (0-1)
};

// n = floor(relativeVel * collisionStrength); 0 for NaN or negative, saturating at INT_MAX.
int RemovalCount(float relativeVel, float collisionStrength);
// An overrideMax of -1 stands for maxVoxelDistance; any other value is the limit.
float SearchRadius(float overrideMax, float maxVoxelDistance);

// PassiveVoxelRemoval and ActiveVoxelRemoval: up to n times the nearest active cell within r of
// p (mesh-local units) becomes the empty voxel; stops early when none is in reach. In removal
// order; the last entry's colour is the effect colour.
std::vector<RemovedVoxel> RemoveNearestVoxels(VoxelData& grid, NearestVoxelFinder& finder,
                                              const glm::vec3& p, int n, float r);

struct Cluster {
    std::vector<int> indices;
    std::vector<PieceVoxel> voxels;
};

// Cluster size of FragmentationRemoval: with relativeSize, relativeVel * relativeFragmentScale
// rounded to the nearest integer (halves to even); otherwise `randomSize`, the caller's draw from
// [minFragmentSize, maxFragmentSize).
int ClusterSize(bool relativeSize, float relativeVel, float relativeFragmentScale, int randomSize);

// One FragmentationRemoval cluster: the nearest active cell within r of p, then up to size - 1
// random active face neighbours (each from the previous one; drawDirection() gives the start
// direction 0-5), every cell taken becoming the empty voxel. Nothing when no cell is in reach
// (the caller's loop ends); an empty cluster when size <= 0.
std::optional<Cluster> CutCluster(VoxelData& grid, NearestVoxelFinder& finder, const glm::vec3& p,
                                  int size, float r, const std::function<int()>& drawDirection);

// A piece's own grid: positions shifted by their minimum `min`, size = largest cell + 1 per
// axis. Logs "Fragment Length can not be zero" for no voxels, and
// "Error: Position {0}, Final Index {1}, Data Index {2}, Final Length {3}" for a voxel that
// falls outside (skipped).
struct PieceGrid {
    VoxelData grid;
    glm::vec3 min{0.0f};
};
std::optional<PieceGrid> BuildPieceGrid(const std::vector<PieceVoxel>& voxels);

// Component-wise minimum of positions / of the cells of flat indices (empty input gives zero).
glm::vec3 GetMinV3(const std::vector<PieceVoxel>& voxels);
glm::vec3 GetMinV3I(const VoxelData& grid, const std::vector<int>& indices);

}  // namespace voxel
