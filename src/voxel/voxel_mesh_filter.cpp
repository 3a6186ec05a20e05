#include "voxel/voxel_mesh_filter.h"

#include "platform/core/object.h"
#include "platform/core/world.h"

void VoxelMeshFilter::SetMesh(std::shared_ptr<const VoxelMesh> m) {
    mesh = std::move(m);
    if (mesh) ++installCount;
}

namespace voxel {

pf::Object* MakeMeshObject(pf::Object& parent, const std::string& name,
                           const glm::vec3& localPosition, const std::string& material) {
    pf::Object* o = parent.world().create_object(name, &parent);
    o->transform().set_local_position(localPosition);
    o->transform().set_local_euler_angles(glm::vec3(-90.0f, 0.0f, 0.0f));
    o->transform().set_local_scale(glm::vec3(1.0f));
    auto* filter = o->add_component<VoxelMeshFilter>();
    filter->material = material;
    return o;
}

}  // namespace voxel
