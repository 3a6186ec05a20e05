// Holds the mesh an object draws: a generated primitive by name ("box", "sphere", "capsule",
// "cylinder", "plane", "quad") or a mesh built at run time. Component; main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace pf {

class MeshFilter : public Component {
public:
    std::string primitive;  // authored
    std::shared_ptr<render::Mesh> mesh;
    // The mesh, making the authored primitive on first use.
    render::Mesh* get();
    void set_mesh(std::shared_ptr<render::Mesh> m) { mesh = std::move(m); }
};

}  // namespace pf
