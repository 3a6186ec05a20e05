// The mesh child shared by fragments and debris pieces: "VoxelModel 1" at the piece's origin,
// turned upright, with the piece's mesh and a convex collider. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "voxel/voxel_mesh.h"
#include "voxel/voxel_mesh_filter.h"

namespace pf {
class Object;
}

namespace voxel {

pf::Object* MakePieceMeshObject(pf::Object& piece, const MaterialRef& material);
void InstallPieceMesh(pf::Object& meshObject, std::shared_ptr<const VoxelMesh> mesh);

}  // namespace voxel
