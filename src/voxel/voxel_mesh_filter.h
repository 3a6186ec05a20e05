// The mesh of one voxel mesh object (a model's or a piece's "VoxelModel" child): the last
// installed greedy mesh in grid units, and the material it is drawn with. Component; main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "voxel/voxel_mesh.h"

namespace pf {
class Object;
}

class VoxelMeshFilter : public pf::Component {
public:
    std::shared_ptr<const VoxelMesh> mesh;  // empty: nothing to draw
    std::string material;                   // material asset name ("" = default look)

    void SetMesh(std::shared_ptr<const VoxelMesh> m);
    void Clear() { SetMesh(nullptr); }
    bool HasMesh() const { return mesh && !mesh->Empty(); }
    // How many times a mesh was installed (tests and debug overlays).
    int installCount = 0;
};

namespace voxel {

// A voxel mesh object: named `name`, child of `parent`, at `localPosition` with a rotation of
// -90 degrees about x (models are authored z up), scale 1, with a VoxelMeshFilter.
pf::Object* MakeMeshObject(pf::Object& parent, const std::string& name,
                           const glm::vec3& localPosition, const std::string& material);

}  // namespace voxel
