#include "voxel/voxel_from_vox.h"

namespace voxel {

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
    std::vector<ModelVoxel> voxels;
    voxels.reserve(model.voxels.size());
    for (const pf::vox::ModelVoxel& v : model.voxels) {
        const pf::vox::Rgba c = file.colour(v.colour_index);
        voxels.push_back({glm::vec3(v.x, v.y, v.z), glm::vec4(c.r, c.g, c.b, c.a)});
    }
    return VoxToVoxelData::GenerateVoxelData(glm::vec3(model.size), voxels);
}
