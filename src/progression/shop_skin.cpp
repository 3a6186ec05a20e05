/*
 * Builds and runs a skin button whose picture is a separate 3D stage, filmed by its own camera
 * into a texture the button shows. Init creates both, dresses the body and then takes the owned or
 * the locked path; it must come before SetAsUnlocked and CheckValues, which work on what it
 * stores. SetAsUnlocked makes a locked button an owned one, and CheckValues switches a locked one
 * between level text and offer marker. A change to the stage's materials needs RepaintPortrait, as
 * the camera draws on request.
 */
#include "progression/shop_skin.h"

#include "platform/content/type_registry.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/object_ops.h"
#include "platform/core/scoped_state.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/graphics_system.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/skin_model.h"
#include "progression/skin_shop_manager.h"

using pf::set_active;
using pf::set_layer_recursive;
namespace {

// Numbers the portrait textures of this engine, so a button made while an old one is still
// being destroyed never shares its texture.
int portrait_serial = 0;
// Within one engine the number only rises, so the first button filled gets SkinPortrait_1 and the
// next SkinPortrait_2.
const pf::ScopedState serial_scope(pf::StateLifetime::Engine, [] { portrait_serial = 0; });

// Every renderer of the stage back in its authored materials (each its own copy).
void wear_authored(pf::Object& root) {
    for (pf::MeshRenderer* r : root.get_components_in_children<pf::MeshRenderer>(true)) {
        std::vector<std::shared_ptr<pf::render::Material>> own;
        for (const auto& m : r->materials)
            if (m.asset) own.push_back(std::make_shared<pf::render::Material>(*m.asset));
        r->set_materials(std::move(own));
    }
}

// Every renderer of the stage in one material (the silhouette of a skin not owned).
void wear_everywhere(pf::Object& root, const std::shared_ptr<const pf::render::Material>& m) {
    if (!m) return;
    // One copy serves all renderers of this stage, and the caller's material stays untouched.
    auto copy = std::make_shared<pf::render::Material>(*m);
    for (pf::MeshRenderer* r : root.get_components_in_children<pf::MeshRenderer>(true))
        r->set_material(copy);
}

}  // namespace

void ShopSkin::Awake() {
    if (auto* button = object().get_component<pf::ui::Button>()) {
        // The listener holds a Ref and looks it up at each tap, so it does nothing once the
        // component has gone.
        pf::Ref<ShopSkin> self(this);
        button->listeners.push_back([self] {
            if (ShopSkin* s = self.get()) s->Selected(false);
        });
    }
}

void ShopSkin::OnDestroy() {
    // The stage was instantiated into the world on its own, not under this object, so it has to be
    // destroyed here.
    if (pf::Object* stage = _stage.get()) object().world().destroy(stage);
    _stage.reset(nullptr);
    if (!_texture.empty())
        if (pf::GraphicsSystem* g = pf::GraphicsSystem::current())
            g->release_render_texture(_texture);
}

void ShopSkin::Init(int id, const Skin& skin, std::shared_ptr<const pf::render::Material> lockedMat,
                    bool unlocked, int levelRequired) {
    ID = id;
    _skin = skin;
    _texture = "SkinPortrait_" + std::to_string(++portrait_serial);
    const int size = resolution > 0 ? resolution : 256;
    if (pf::GraphicsSystem* g = pf::GraphicsSystem::current())
        g->render_texture(_texture, size, size);
    if (auto* avatar = skinModelAvatar.get()) avatar->texture_name = _texture;

    if (const pf::Template* prefab = skinModelPrefab.get()) {
        if (pf::Object* stage = pf::instantiate(object().world(), *prefab)) {
            _stage.reset(stage);
            // Side by side, one unit apart per button, so no portrait camera sees another stage.
            pf::Transform& t = stage->transform();
            // Button 0 moves 1 unit along the stage's right and button 3 moves 4, so with ids from
            // 0 no stage stays at the authored position.
            t.set_position(t.position() + t.right() * float(id + 1));
            const int layer = pf::layer_from_name("UICamera");
            if (layer >= 0) set_layer_recursive(*stage, layer);
            if (auto* cam = stage->get_component_in_children<pf::Camera>(true))
                cam->targetTexture = _texture;
            // Kept because SetAsUnlocked later puts the skin's material on this same body.
            _portraitMesh.reset(FindBody(*stage));
            pf::Object* glasses = nullptr;
            if (auto* model = stage->get_component_in_children<SkinModel>(true))
                glasses = model->sunglasses.get();
            // Sets mesh and glasses only; the material depends on whether the skin is owned and
            // follows below.
            DressModel(stage, _portraitMesh.get(), glasses,
                       {skin.Mesh.asset, nullptr, skin.UseSunglasses});
        }
    }
    if (unlocked) {
        SetAsUnlocked();
    } else {
        if (pf::Object* stage = _stage.get()) wear_everywhere(*stage, lockedMat);
        // Must be stored before CheckValues, which compares the shop's level with it.
        _levelRequired = levelRequired;
        CheckValues();
    }
    RepaintPortrait();
}

void ShopSkin::RepaintPortrait() {
    if (pf::Object* stage = _stage.get())
        if (auto* cam = stage->get_component_in_children<pf::Camera>(true)) cam->request_render();
}

void ShopSkin::SetAsUnlocked() {
    // From here on CheckValues returns at once, so it cannot bring back the offer marker or the
    // level text.
    IsUnlocked = true;
    if (pf::Object* stage = _stage.get()) {
        // Takes the silhouette off every renderer first, then the skin's own material goes on the
        // body; in the other order the authored materials would replace it.
        wear_authored(*stage);
        DressModel(stage, _portraitMesh.get(), nullptr,
                   {nullptr, _skin.Material.asset, _skin.UseSunglasses});
        RepaintPortrait();
    }
    set_active(offerIcon, false);
    if (auto* text = levelRequiredDisplay.get()) text->object().set_active(false);
}

void ShopSkin::CheckValues() {
    if (IsUnlocked) return;
    const SkinShopManager* shop = SkinShopManager::instance;
    // With no shop the level counts as 0, so a requirement of 1 or more shows as locked. For a
    // requirement of 5, level 4 shows "LEVEL 5" and level 5 shows the offer marker.
    const int level = shop ? shop->Level() : 0;
    auto* text = levelRequiredDisplay.get();
    if (level < _levelRequired) {
        set_active(offerIcon, false);
        if (text) {
            text->object().set_active(true);
            text->text = LevelRequiredText(_levelRequired);
        }
    } else {
        set_active(offerIcon, true);
        if (text) text->object().set_active(false);
    }
}

void ShopSkin::Selected(bool onlyEnableFrame) {
    if (!onlyEnableFrame)
        if (SkinShopManager* shop = SkinShopManager::instance) shop->ChangeSelectedSkin(ID);
    // Set after the shop call, so the frame ends up shown whatever that call did to it.
    set_active(selectedFrame, true);
}

void ShopSkin::Deselect() {
    set_active(selectedFrame, false);
}

void ShopSkin::ToggleEquipped(bool equipped) {
    set_active(equippedIcon, equipped);
}

bool ShopSkin::IsSelected() const {
    // The frame's own active flag is the only record of selection here, and a missing frame counts
    // as not selected.
    const pf::Object* f = selectedFrame.get();
    return f && f->active_self();
}

bool ShopSkin::IsEquipped() const {
    const pf::Object* e = equippedIcon.get();
    return e && e->active_self();
}

namespace {
const pf::ComponentRegistrar<ShopSkin> shop_skin_type("ShopSkin", [](pf::TypeBuilder<ShopSkin>& t) {
    t.field("selectedFrame", &ShopSkin::selectedFrame)
        .field("equippedIcon", &ShopSkin::equippedIcon)
        .field("offerIcon", &ShopSkin::offerIcon)
        .field("levelRequiredDisplay", &ShopSkin::levelRequiredDisplay)
        .field("skinModelPrefab", &ShopSkin::skinModelPrefab)
        .field("skinModelAvatar", &ShopSkin::skinModelAvatar)
        .field("resolution", &ShopSkin::resolution, pf::between(16, 2048))
        .field("ID", &ShopSkin::ID)
        .field("IsUnlocked", &ShopSkin::IsUnlocked)
        .operation("Selected", &ShopSkin::Selected)
        .operation("Deselect", &ShopSkin::Deselect)
        .operation("ToggleEquipped", &ShopSkin::ToggleEquipped);
});
}  // namespace
