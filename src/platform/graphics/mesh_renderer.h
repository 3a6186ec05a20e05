// Draws its object's MeshFilter mesh (or, for a skinned renderer, its own swappable mesh) with
// its materials, one per submesh. Behaviour (enabled switch); main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace pf {

class MeshRenderer : public Behaviour {
public:
    std::vector<AssetRef<render::Material>> materials;  // authored, shared by every user
    bool castShadows = true;

    // The first material; `material()` gives this renderer its own copy first (as editing a
    // renderer's material must not change every other renderer's).
    render::Material* material();
    const render::Material* shared_material() const;
    void set_material(std::shared_ptr<render::Material> m);
    void set_materials(std::vector<std::shared_ptr<render::Material>> m);
    const std::vector<std::shared_ptr<const render::Material>>& draw_materials() const;
    virtual render::Mesh* draw_mesh();
    void Awake() override;

protected:
    void resolve();
    std::vector<std::shared_ptr<const render::Material>> shared_;
    std::vector<std::shared_ptr<render::Material>> own_;
    bool resolved_ = false;
};

// A renderer whose mesh is its own and can be swapped (characters, custom enemy meshes).
class SkinnedMeshRenderer : public MeshRenderer {
public:
    std::string primitive;  // authored, like MeshFilter's
    std::shared_ptr<render::Mesh> sharedMesh;
    render::Mesh* draw_mesh() override;
};

}  // namespace pf
