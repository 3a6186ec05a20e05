/*
 * Settles which materials and which mesh a renderer draws with. Authored references are resolved
 * once, on Awake or at first need, into shared_, the list that is drawn. own_ fills when someone
 * asks to edit or sets materials, and shared_ then points at those same objects. Once resolved or
 * set, shared_ has at least one entry, which the draw loop relies on.
 */
#include "platform/graphics/mesh_renderer.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/graphics/mesh_filter.h"

namespace pf {

std::shared_ptr<render::Mesh> shared_primitive(const std::string& name);

namespace {
std::shared_ptr<const render::Material> default_material() {
    static auto m = std::make_shared<render::Material>("lit");
    return m;
}
}  // namespace

void MeshRenderer::Awake() { resolve(); }

void MeshRenderer::resolve() {
    if (resolved_) return;
    resolved_ = true;
    if (!own_.empty()) return;
    shared_.clear();
    // A missing asset gets the default in its place, so the materials after it keep their submesh.
    for (auto& m : materials) shared_.push_back(m.asset ? m.asset : default_material());
    if (shared_.empty()) shared_.push_back(default_material());
}

const std::vector<std::shared_ptr<const render::Material>>& MeshRenderer::draw_materials() const {
    // Lets const readers set off the one-time resolve.
    const_cast<MeshRenderer*>(this)->resolve();
    return shared_;
}

render::Material* MeshRenderer::material() {
    resolve();
    if (own_.empty()) {
        // Copies the whole list, not just the first. Later calls find own_ filled and return the
        // same copy, so earlier edits last.
        for (auto& s : shared_) own_.push_back(std::make_shared<render::Material>(*s));
        shared_.assign(own_.begin(), own_.end());
    }
    return own_.front().get();
}

const render::Material* MeshRenderer::shared_material() const { return draw_materials().front().get(); }

void MeshRenderer::set_material(std::shared_ptr<render::Material> m) { set_materials({std::move(m)}); }

void MeshRenderer::set_materials(std::vector<std::shared_ptr<render::Material>> m) {
    resolved_ = true;
    own_ = std::move(m);
    // Removing nulls closes the gaps: {a, null, b} becomes {a, b}, and b moves to submesh 1.
    std::erase(own_, nullptr);
    shared_.assign(own_.begin(), own_.end());
    if (shared_.empty()) shared_.push_back(default_material());
}

render::Mesh* MeshRenderer::draw_mesh() {
    auto* f = object().get_component<MeshFilter>();
    return f ? f->get() : nullptr;
}

render::Mesh* SkinnedMeshRenderer::draw_mesh() {
    if (!sharedMesh && !primitive.empty()) sharedMesh = shared_primitive(primitive);
    return sharedMesh.get();
}

namespace {
const ComponentRegistrar<MeshRenderer> mesh_renderer_type("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
    t.field("materials", &MeshRenderer::materials).field("castShadows", &MeshRenderer::castShadows);
});
const ComponentRegistrar<SkinnedMeshRenderer> skinned_type(
    "SkinnedMeshRenderer", [](TypeBuilder<SkinnedMeshRenderer>& t) {
        t.base<MeshRenderer>().field("mesh", &SkinnedMeshRenderer::primitive);
    });
}  // namespace

}  // namespace pf
