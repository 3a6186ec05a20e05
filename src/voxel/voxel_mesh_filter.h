// The mesh of one voxel mesh object (a model's or a piece's "VoxelModel" child): the last
// installed greedy mesh in grid units, handed on to the object's MeshFilter for drawing.
// Component; main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/content/content_value.h"
#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "voxel/voxel_mesh.h"

namespace pf {
class Object;
}

class VoxelMeshFilter : public pf::Component {
public:
    std::shared_ptr<const VoxelMesh> mesh;  // empty: nothing to draw

    void SetMesh(std::shared_ptr<const VoxelMesh> m);
    void Clear() { SetMesh(nullptr); }
    bool HasMesh() const { return mesh && !mesh->Empty(); }
    // How many times a mesh was installed (tests and debug overlays).
    int installCount = 0;
};

namespace voxel {

using MaterialRef = pf::AssetRef<pf::render::Material>;

// A voxel mesh object: named `name`, child of `parent`, at `localPosition` with a rotation of
// -90 degrees about x (models are authored z up), scale 1, with a VoxelMeshFilter, a MeshFilter
// and a MeshRenderer drawing with `material` (casting shadows).
pf::Object* MakeMeshObject(pf::Object& parent, const std::string& name,
                           const glm::vec3& localPosition, const MaterialRef& material);
// Adds the VoxelMeshFilter, MeshFilter and MeshRenderer to an existing object.
VoxelMeshFilter* AddVoxelRenderer(pf::Object& o, const MaterialRef& material);
// The arrays of a voxel mesh as a render mesh: quad records as they are (the mesh's bounds),
// full arrays with 16- or 32-bit indices as the mesh asks.
std::shared_ptr<pf::render::Mesh> ToRenderMesh(const VoxelMesh& mesh);

}  // namespace voxel
