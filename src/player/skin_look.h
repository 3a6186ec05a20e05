// The look a worn skin gives a model of the hero (body mesh, material, sunglasses), how a model
// is dressed in it, and where the runner's folder asks for the worn one. Shared assets; the
// dressed renderers share them too. Main thread only.
#pragma once

#include <memory>

namespace pf {
class Object;
class SkinnedMeshRenderer;
namespace render {
class Material;
class Mesh;
}  // namespace render
}  // namespace pf

struct SkinLook {
    std::shared_ptr<const pf::render::Mesh> mesh;          // null: the body keeps its mesh
    std::shared_ptr<const pf::render::Material> material;  // null: the model keeps its colours
    bool useSunglasses = false;
};

// The body takes the mesh and the material; so does every other renderer under `root` that was
// authored with the body's material (the sleeves and trousers of the same suit). Sunglasses are
// shown exactly when the look uses them. Any of the three may be missing: that part is skipped.
void DressModel(pf::Object* root, pf::SkinnedMeshRenderer* body, pf::Object* sunglasses,
                const SkinLook& look);

// The first skinned renderer under `root` (the hero's body), or null.
pf::SkinnedMeshRenderer* FindBody(pf::Object& root);

// Implemented by the skin shop (a later folder): the look of the worn skin. Found among the
// scene's behaviours with World::find_object_of_type<EquippedSkinSource>().
class EquippedSkinSource {
public:
    virtual ~EquippedSkinSource() = default;
    virtual SkinLook EquippedSkinLook() const = 0;
};
