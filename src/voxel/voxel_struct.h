// A debris piece cut from a voxel object (a cluster of removed voxels or a collapsed part): its
// own small mesh and convex collider. Behaviour; main thread only.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/jobs/native_buffer.h"
#include "voxel/destruction.h"
#include "voxel/mesh_builder.h"
#include "voxel/voxel_mesh_filter.h"

class VoxelObject;

class VoxelStruct : public pf::Behaviour {
public:
    glm::ivec3 length{0};
    std::unique_ptr<MeshBuilder> builder;
    pf::Ref<VoxelObject> voxOrigin;

    // Meshes the piece: at once, or with `useDelay` when the piece is next shown (it is hidden
    // at once and shown by its owner together with the owner's next mesh, which already shows
    // the hole). Without an origin the behaviour then removes itself and the piece stays a plain
    // physics object.
    void BuildObject(const std::vector<voxel::PieceVoxel>& voxels,
                     const voxel::MaterialRef& material, pf::jobs::Allocator allocator,
                     bool useDelay, VoxelObject* origin);

    void OnEnable() override;
    void OnDestroy() override;

private:
    void Install();
    pf::Ref<VoxelObject> pendingOrigin_;
    bool hasOrigin_ = false;
};
