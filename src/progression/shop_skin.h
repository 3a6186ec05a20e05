// One button of the skin shop: a live portrait of its skin, drawn by the camera of its own
// portrait stage into a square render texture, with its selection frame, worn mark, take-offer
// marker and "LEVEL n" text. The portrait camera draws on demand: once the stage is dressed and
// again whenever the button changes its look (taken), not every frame. Owns its portrait stage
// and texture (both go with the button).
// Behaviour on the button template's root; texture sizes in pixels; main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "progression/skin_shop_data.h"

namespace pf {
class SkinnedMeshRenderer;
namespace ui {
class RawImage;
class Text;
}  // namespace ui
}  // namespace pf

class ShopSkin : public pf::Behaviour {
public:
    pf::Ref<pf::Object> selectedFrame;
    pf::Ref<pf::Object> equippedIcon;
    pf::Ref<pf::Object> offerIcon;  // shown while the skin can be taken
    pf::Ref<pf::ui::Text> levelRequiredDisplay;
    pf::TemplateRef skinModelPrefab;  // the portrait stage: a SkinModel, its body and a camera
    pf::Ref<pf::ui::RawImage> skinModelAvatar;
    int resolution = 256;
    int ID = 0;
    bool IsUnlocked = false;

    void Awake() override;
    void OnDestroy() override;

    void Init(int id, const Skin& skin, std::shared_ptr<const pf::render::Material> lockedMat,
              bool unlocked, int levelRequired);
    void SetAsUnlocked();
    void CheckValues();
    // Tapped: unless `onlyEnableFrame`, the shop selects this skin; the frame shows.
    void Selected(bool onlyEnableFrame);
    void Deselect();
    void ToggleEquipped(bool equipped);

    // Read by tests and the autoplayer.
    pf::Object* PortraitStage() const { return _stage.get(); }
    const std::string& PortraitTexture() const { return _texture; }
    int LevelRequired() const { return _levelRequired; }
    bool IsSelected() const;
    bool IsEquipped() const;

private:
    // Asks the portrait camera to draw again (after the stage's look changed).
    void RepaintPortrait();

    Skin _skin;
    int _levelRequired = 0;
    pf::Ref<pf::SkinnedMeshRenderer> _portraitMesh;
    pf::Ref<pf::Object> _stage;
    std::string _texture;
};
