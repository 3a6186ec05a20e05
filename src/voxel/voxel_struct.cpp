#include "voxel/voxel_struct.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/routine/waits.h"
#include "voxel/mesh_build_state.h"
#include "voxel/voxel_object.h"
#include "voxel/voxel_piece_mesh.h"

void VoxelStruct::BuildObject(const std::vector<voxel::PieceVoxel>& voxels,
                              const std::string& material, pf::jobs::Allocator allocator,
                              bool useDelay, VoxelObject* origin) {
    std::optional<voxel::PieceGrid> piece = voxel::BuildPieceGrid(voxels);
    if (piece) {
        length = piece->grid.Size;
        builder = std::make_unique<MeshBuilder>();
        builder->StartMeshDrawing(piece->grid, voxel::MeshArrayLength(piece->grid.CellCount()),
                                  allocator, false);
    }
    voxel::MakePieceMeshObject(object(), material);
    pendingOrigin_.reset(origin);
    if (useDelay)
        StartRoutine(FinishDelayed(origin != nullptr));
    else
        Install(origin != nullptr);
}

pf::Routine VoxelStruct::FinishDelayed(bool hasOrigin) {
    co_await pf::NextFrame{};
    // Hidden from here until the owner installs its next mesh, which already shows the hole.
    const bool stays = !object().destroy_pending();
    Install(hasOrigin);
    if (stays && !object().destroy_pending()) {
        pf::Object* root = &object();
        while (root->parent()) root = root->parent();
        root->set_active(false);
    }
}

void VoxelStruct::Install(bool hasOrigin) {
    std::optional<VoxelMesh> mesh;
    if (builder) {
        mesh = builder->GetVoxelObject(false);
        builder->Dispose();
        builder.reset();
    }
    if (!mesh || mesh->Empty()) {
        object().world().destroy(&object());
        return;
    }
    if (pf::Object* child = object().find("VoxelModel 1"))
        voxel::InstallPieceMesh(*child, std::make_shared<const VoxelMesh>(std::move(*mesh)));
    if (hasOrigin)
        voxOrigin = pendingOrigin_;
    else
        object().world().destroy(this);
}

namespace {
const pf::ComponentRegistrar<VoxelStruct> struct_type("VoxelStruct");
}  // namespace
