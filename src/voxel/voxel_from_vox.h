// Grids from a parsed .vox file: the models in the order the game builds them and each model's
// dense grid. Pure functions of their input, any thread.
#pragma once

#include <optional>
#include <vector>

#include "platform/vox/vox_file.h"
#include "voxel/voxel_data.h"

namespace voxel {

// One model per placement of the file (a shape placed twice gives its model twice), or every
// model in file order when the file has no placements.
std::vector<const pf::vox::Model*> ModelsInBuildOrder(const pf::vox::VoxFile& file);

}  // namespace voxel

// The model's grid: colours from the file's palette (colour index i is entry i - 1), alpha 1.
// Logs the "Error sorting Voxel Array!" warning and yields nothing when a voxel lies outside.
std::optional<VoxelData> GenerateVoxelData(const pf::vox::VoxFile& file,
                                           const pf::vox::Model& model);
