// A pre-cut fragment of a voxel object: its own small mesh built when the model loads, hidden
// under "FragmentParent" until damage releases it. Behaviour; main thread only.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "voxel/destruction.h"
#include "voxel/mesh_builder_safe.h"
#include "voxel/voxel_mesh_filter.h"

class VoxelObject;

class VoxelFragment : public pf::Behaviour {
public:
    glm::ivec3 length{0};
    glm::vec3 startPosition{0.0f};
    std::unique_ptr<MeshBuilderSafe> builder;
    pf::Ref<VoxelObject> voxOrigin;
    std::vector<int> fragment;  // the owner's flat grid indices this fragment covers

    // Builds the fragment's mesh child now. False (and the fragment's object removed) when no
    // mesh came out.
    bool BuildObject(const std::vector<voxel::PieceVoxel>& voxels, const std::vector<int>& indices,
                     const voxel::MaterialRef& material, VoxelObject* origin);
    // Back to where it was built, unrotated and hidden.
    void ResetFrag();
};
