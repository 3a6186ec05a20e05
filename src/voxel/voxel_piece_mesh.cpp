/*
 * Makes the mesh child of a piece and installs one mesh on it for both display and collision.
 */
#include "voxel/voxel_piece_mesh.h"

#include "platform/core/object.h"
#include "voxel/voxel_body.h"
#include "voxel/voxel_mesh_filter.h"

namespace voxel {

pf::Object* MakePieceMeshObject(pf::Object& piece, const MaterialRef& material) {
    return MakeMeshObject(piece, "VoxelModel 1", glm::vec3(0.0f), material);
}

void InstallPieceMesh(pf::Object& meshObject, std::shared_ptr<const VoxelMesh> mesh) {
    if (auto* f = meshObject.get_component<VoxelMeshFilter>()) f->SetMesh(mesh);
    // Runs even without a filter; true makes the collider convex.
    SetColliderMesh(meshObject, mesh.get(), true);
}

}  // namespace voxel
