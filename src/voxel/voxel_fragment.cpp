/*
 * Builds a fragment's mesh once, hides the object, and can later put it back in that state.
 * BuildObject turns the voxels into a small grid, has a builder mesh it, and installs the result
 * on a child object. ResetFrag relies on the startPosition recorded there and leaves the mesh
 * alone, so a fragment can be reused without rebuilding.
 */
#include "voxel/voxel_fragment.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "voxel/voxel_object.h"
#include "voxel/voxel_piece_mesh.h"

bool VoxelFragment::BuildObject(const std::vector<voxel::PieceVoxel>& voxels,
                                const std::vector<int>& indices, const voxel::MaterialRef& material,
                                VoxelObject* origin) {
    fragment = indices;
    std::optional<voxel::PieceGrid> piece = voxel::BuildPieceGrid(voxels);
    std::optional<VoxelMesh> mesh;
    if (piece) {
        length = piece->grid.Size;
        builder = std::make_unique<MeshBuilderSafe>();
        // The child object is created between starting the mesh and collecting it. The grid lives
        // in the local piece, which stays alive until after GetVoxelObject.
        builder->StartMeshDrawing(piece->grid, pf::jobs::Allocator::Persistent);
    }
    pf::Object* child = voxel::MakePieceMeshObject(object(), material);
    if (builder) {
        mesh = builder->GetVoxelObject(false);
        builder->Dispose();
        builder.reset();
    }
    // Covers both a grid that could not be built and a mesh without faces. The whole fragment
    // object is removed, so the caller must not use it after a false result.
    if (!mesh || mesh->Empty()) {
        pf::log_error("Meshbuilder returned invalid fragment Mesh!");
        object().world().destroy(&object());
        return false;
    }
    voxel::InstallPieceMesh(*child, std::make_shared<const VoxelMesh>(std::move(*mesh)));
    voxOrigin.reset(origin);
    startPosition = transform().position();
    object().set_active(false);
    return true;
}

void VoxelFragment::ResetFrag() {
    transform().set_position(startPosition);
    // GLM takes w first, so this is the identity rotation.
    transform().set_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    object().set_active(false);
}

namespace {
const pf::ComponentRegistrar<VoxelFragment> fragment_type("VoxelFragment");
}  // namespace
