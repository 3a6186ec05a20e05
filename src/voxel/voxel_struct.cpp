/*
 * Turns a cluster of cut voxels into a debris piece in two stages: BuildObject starts the mesh
 * work and prepares the object, and Install collects the result, either at once or from OnEnable.
 * A non-null builder marks a build still waiting to be collected, so Install clears it and later
 * activations do nothing.
 */
#include "voxel/voxel_struct.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "voxel/mesh_build_state.h"
#include "voxel/voxel_object.h"
#include "voxel/voxel_piece_mesh.h"

void VoxelStruct::BuildObject(const std::vector<voxel::PieceVoxel>& voxels,
                              const voxel::MaterialRef& material, pf::jobs::Allocator allocator,
                              bool useDelay, VoxelObject* origin) {
    std::optional<voxel::PieceGrid> piece = voxel::BuildPieceGrid(voxels);
    builder = std::make_unique<MeshBuilder>();
    if (piece) {
        length = piece->grid.Size;
        builder->StartMeshDrawing(piece->grid, voxel::MeshArrayLength(piece->grid.CellCount()),
                                  allocator, false);
    }
    voxel::MakePieceMeshObject(object(), material);
    pendingOrigin_.reset(origin);
    hasOrigin_ = origin != nullptr;
    if (!useDelay) {
        Install();
        return;
    }
    // The topmost ancestor is switched off, not just this object; activating it again leads to
    // OnEnable, which installs the mesh.
    pf::Object* root = &object();
    while (root->parent()) root = root->parent();
    root->set_active(false);
}

void VoxelStruct::OnEnable() {
    if (builder) Install();
}

void VoxelStruct::OnDestroy() {
    // A piece destroyed while still waiting holds a builder that Install never got to dispose of.
    if (builder) builder->Dispose();
}

void VoxelStruct::Install() {
    std::optional<VoxelMesh> mesh = builder->GetVoxelObject(false);
    builder->Dispose();
    builder.reset();
    // With no geometry the whole object goes, not only this behaviour.
    if (!mesh || mesh->Empty()) {
        object().world().destroy(&object());
        return;
    }
    if (pf::Object* child = object().find("VoxelModel 1"))
        voxel::InstallPieceMesh(*child, std::make_shared<const VoxelMesh>(std::move(*mesh)));
    // The flag records that an origin was given, which the reference alone can't tell once that
    // origin is destroyed during the delay.
    if (hasOrigin_)
        voxOrigin = pendingOrigin_;
    else
        object().world().destroy(this);
}

namespace {
const pf::ComponentRegistrar<VoxelStruct> struct_type("VoxelStruct");
}  // namespace
