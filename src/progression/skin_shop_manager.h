// The skin shop: which skins are owned and worn (stored "Skin_<n>", "SkinEquipped",
// "SkinAlertActive"), the shop screen (state SkinShop) with a live portrait per skin and a
// larger preview model, the take and wear offers (skins are gated by level only, never by
// coins), the new-skin screen of the win screen, and the worn skin on the runner, its ragdoll
// and later players. One per main scene, reachable through `instance`. Levels are overall level
// numbers. Behaviour; main thread only.
#pragma once

#include <vector>

#include "platform/content/content_value.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "player/skin_look.h"
#include "progression/skin_shop_data.h"

namespace pf {
class SkinnedMeshRenderer;
}

class ShopSkin;

class SkinShopManager : public pf::Behaviour, public EquippedSkinSource {
public:
    pf::AssetRef<SkinShopData> shopData;
    pf::TemplateRef skinIcon;  // a ShopSkin button
    pf::Ref<pf::Object> iconParent;
    pf::Ref<pf::Object> shopCamera;
    pf::Ref<pf::Object> executionCamera;  // the new-skin screen's camera
    pf::AssetRef<pf::render::Material> lockedMaterial;
    pf::TemplateRef previewModelPrefab;  // a SkinModel with the hero's body
    pf::Ref<pf::Object> newSkinScreen;
    pf::Ref<pf::Object> winScreen;
    pf::Ref<pf::Object> shopButton;
    pf::Ref<pf::Object> alertIcon;
    pf::Ref<pf::Object> buyButton;
    pf::Ref<pf::Object> buyButtonUnlock;  // inside buyButton: take a skin not owned
    pf::Ref<pf::Object> buyButtonEquip;   // inside buyButton: wear an owned one

    static SkinShopManager* instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The worn skin (skin 0 when the stored choice is not in the catalogue).
    const Skin& GetEquippedSkin() const;
    SkinLook EquippedSkinLook() const override { return LookOf(GetEquippedSkin()); }
    // On the win screen: shows the new-skin screen when a skin unlocks at the next level.
    bool CheckForSkinUnlock();

    // Bound to buttons.
    void ShowShopScreen();
    void CloseShopScreen();
    void BuyOrEquipSkin();
    void TakeNewSkin();
    void CloseNewSkinScreen();
    // From a ShopSkin button.
    void ChangeSelectedSkin(int id);

    // Read by the buttons, tests, the autoplayer and state dumps.
    int Level() const { return _level; }
    int EquippedSkin() const { return _equippedSkin; }
    int SelectedSkin() const { return _selectedSkin; }
    int SkinCount() const;
    static bool SkinOwned(int id);
    bool ShopOpen() const { return _shopOpen; }
    bool NewSkinScreenOpen() const { return _newSkinOpen; }
    const std::vector<pf::Ref<ShopSkin>>& Buttons() const { return _shopButtons; }
    pf::Object* PreviewModel() const { return _previewModel.get(); }
    pf::SkinnedMeshRenderer* HeroBody() const;

private:
    void DressHero();
    void DressPreview(int id);
    void MakePreview();
    void DestroyPreview();
    ShopSkin* ButtonOf(int id) const;
    void MoveEquippedMark(int to);

    std::vector<pf::Ref<ShopSkin>> _shopButtons;
    pf::Ref<pf::Object> _previewModel;
    pf::Ref<pf::Object> _previewSunglasses;
    pf::Ref<pf::SkinnedMeshRenderer> _previewMesh;
    pf::Ref<pf::Object> _playerRoot;
    pf::Ref<pf::SkinnedMeshRenderer> _playerMesh;
    pf::Ref<pf::Object> _playerSunglasses;
    pf::Ref<pf::Object> _mainCamera;
    pf::Ref<pf::Object> _hiddenForNewSkin;
    int _equippedSkin = 0;
    int _selectedSkin = 0;
    int _level = 1;
    bool _shopOpen = false;
    bool _newSkinOpen = false;
};
