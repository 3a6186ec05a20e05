// Dense voxel grid: Size cells per axis, Blocks flat with x fastest (x + (y + z*Y)*X), kept as
// occupancy bits and colour keys (see VoxelBlocks). Plain value owned by its holder; not
// synchronised (copy it before handing it to a job).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

#include "voxel/voxel.h"
#include "voxel/voxel_blocks.h"

struct VoxelData {
    glm::ivec3 Size{0, 0, 0};
    VoxelBlocks Blocks;

    VoxelData() = default;
    VoxelData(const glm::ivec3& size, const std::vector<Voxel>& blocks)
        : Size(size), Blocks(blocks) {}
    VoxelData(const glm::ivec3& size, VoxelBlocks blocks) : Size(size), Blocks(std::move(blocks)) {}

    // 1 for each active voxel, 0 for each inactive one, in Blocks order.
    std::vector<int> GetVoxels() const;

    // Size has no negative axis, the cell count fits an int and Blocks holds exactly that many.
    bool IsValid() const;
    int CellCount() const { return Size.x * Size.y * Size.z; }
    bool Contains(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < Size.x && y < Size.y && z < Size.z;
    }
    int Index(int x, int y, int z) const { return x + (y + z * Size.y) * Size.x; }
    glm::ivec3 Cell(int index) const;

    int GetVoxelCount() const;
    bool Exists() const;
};

// A grid of the given size, every cell the empty voxel. Nothing for a negative or too large size.
std::optional<VoxelData> MakeEmptyGrid(const glm::ivec3& size);

// A grid from flat arrays in Blocks order: colours in 0-1 used as they are, active flags.
// Nothing (and the reason in *error) when the arrays do not match the size.
std::optional<VoxelData> MakeGrid(const glm::ivec3& size, const std::vector<glm::vec4>& colors,
                                  const std::vector<bool>& active, std::string* error = nullptr);

// Cell of a flat index for a grid xMax wide and yMax deep: with s = xMax*yMax and r = index mod s,
// x = r mod xMax, y = r div xMax, z = index div s. A zero divisor yields the dividend for mod and
// 0 for div, so no input traps.
glm::vec3 To3D(int index, int xMax, int yMax);

// One voxel of a model to place: its cell (floats, truncated) and colour in 0-255 units.
struct ModelVoxel {
    glm::vec3 position{0.0f};
    glm::vec4 color255{0.0f, 0.0f, 0.0f, 255.0f};
};

// Stateless converter from a voxel model to a grid.
struct VoxToVoxelData {
    // Fills a grid of the model size (truncated) with the model's voxels, later ones replacing
    // earlier ones on the same cell. A voxel outside the size logs the warning
    // "Error sorting Voxel Array! \n Voxel: i, Array Position: x/y/z..." and yields nothing.
    static std::optional<VoxelData> GenerateVoxelData(const glm::vec3& modelSize,
                                                      const std::vector<ModelVoxel>& voxels);

    // Flat index of a cell given as floats: computed in floating point, then truncated
    // (values an int cannot hold give INT_MIN, never undefined behaviour).
    static int To1D(const glm::vec3& cell, const glm::ivec3& size);
};
