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

class VoxelObject;

class VoxelStruct : public pf::Behaviour {
public:
    glm::ivec3 length{0};
    std::unique_ptr<MeshBuilder> builder;
    pf::Ref<VoxelObject> voxOrigin;

    // Meshes the piece: at once, or with `useDelay` one frame later (the piece is then hidden
    // until its owner shows its next mesh). Without an origin the behaviour removes itself and
    // the piece stays a plain physics object.
    void BuildObject(const std::vector<voxel::PieceVoxel>& voxels, const std::string& material,
                     pf::jobs::Allocator allocator, bool useDelay, VoxelObject* origin);

private:
    pf::Routine FinishDelayed(bool hasOrigin);
    void Install(bool hasOrigin);
    pf::Ref<VoxelObject> pendingOrigin_;
};
