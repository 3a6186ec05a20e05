#include "player/skin_look.h"

#include "platform/core/object.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

pf::SkinnedMeshRenderer* FindBody(pf::Object& root) {
    return root.get_component_in_children<pf::SkinnedMeshRenderer>(true);
}

void DressModel(pf::Object* root, pf::SkinnedMeshRenderer* body, pf::Object* sunglasses,
                const SkinLook& look) {
    if (sunglasses) sunglasses->set_active(look.useSunglasses);
    if (!body) return;
    // Worn meshes are shared read-only assets: nothing edits a body mesh once it is worn.
    if (look.mesh) body->sharedMesh = std::const_pointer_cast<pf::render::Mesh>(look.mesh);
    if (!look.material) return;
    // One copy of the material for the whole model, so renderers may still edit their own.
    auto material = std::make_shared<pf::render::Material>(*look.material);
    const pf::render::Material* suit =
        body->materials.empty() ? nullptr : body->materials.front().get();
    body->set_material(material);
    if (!root || !suit) return;
    for (pf::MeshRenderer* r : root->get_components_in_children<pf::MeshRenderer>(true))
        if (r != body && !r->materials.empty() && r->materials.front().get() == suit)
            r->set_material(material);
}
