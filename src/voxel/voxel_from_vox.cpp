/*
 * Turns the models of a parsed .vox file into dense grids. ModelsInBuildOrder picks the models,
 * and GenerateVoxelData converts one of them, using the file for its colours. The second function
 * gives up on the whole model at the first voxel outside it.
 */
#include "voxel/voxel_from_vox.h"

#include <array>
#include <cstdio>

#include "platform/log/log.h"

namespace voxel {

// The pointers refer into file.models, so the file must outlive the list and its models must not
// be moved. Placements with an index out of range are skipped; if all are, the result is empty,
// because the fallback to every model applies only to a file without placements.
std::vector<const pf::vox::Model*> ModelsInBuildOrder(const pf::vox::VoxFile& file) {
    std::vector<const pf::vox::Model*> out;
    for (const pf::vox::Placement& p : file.placements)
        if (p.model_index >= 0 && p.model_index < static_cast<int>(file.models.size()))
            out.push_back(&file.models[p.model_index]);
    if (file.placements.empty())
        for (const pf::vox::Model& m : file.models) out.push_back(&m);
    return out;
}

}  // namespace voxel

std::optional<VoxelData> GenerateVoxelData(const pf::vox::VoxFile& file,
                                           const pf::vox::Model& model) {
    auto grid = MakeEmptyGrid(model.size);
    if (!grid) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "Error sorting Voxel Array! \n Model size %d/%d/%d is not a valid grid size",
                      model.size.x, model.size.y, model.size.z);
        pf::log_warning(buf);
        return std::nullopt;
    }
    // The colour key of every colour index (alpha is always 1, as the Voxel constructor makes).
    std::array<std::uint32_t, 256> keys{};
    // Computing all 256 keys up front leaves one table lookup per voxel in the loop below.
    for (int k = 0; k < 256; ++k) {
        const pf::vox::Rgba c = file.colour(static_cast<std::uint8_t>(k));
        keys[k] = VoxelBlocks::KeyOf255(c.r, c.g, c.b);
    }
    const int X = model.size.x, Y = model.size.y, Z = model.size.z;
    VoxelBlocks& blocks = grid->Blocks;
    const pf::vox::ModelVoxel* v = model.voxels.data();
    for (std::size_t i = 0, n = model.voxels.size(); i < n; ++i) {
        const int x = v[i].x, y = v[i].y, z = v[i].z;
        // Only the upper bounds are tested, so coordinates have to be non-negative already.
        if (x >= X || y >= Y || z >= Z) [[unlikely]] {
            char buf[256];
            std::snprintf(buf, sizeof buf,
                          "Error sorting Voxel Array! \n Voxel: %zu, Array Position: %d/%d/%d"
                          "Cell lies outside the model size %d/%d/%d",
                          i, x, y, z, X, Y, Z);
            pf::log_warning(buf);
            return std::nullopt;
        }
        // The same layout as VoxelData::Index: in a 5/4/3 model, voxel (2, 3, 1) goes to 2 + (3 +
        // 1*4)*5 = 37. A later voxel on the same cell replaces the earlier one.
        blocks.SetActiveKey(static_cast<std::size_t>(x + (y + z * Y) * X), keys[v[i].colour_index]);
    }
    return grid;
}
