// The gun shop: which guns, scopes and silencers are owned and fitted (stored "Gun_<t>",
// "Gun_<t>_Scope.<k>", "Gun_<t>_ScopeEquipped", "Gun_<t>_SilencerEquipped", "Gun_AmmoLevel_<t>",
// "GunEquipped", "GunAlertActive"), the shop screen (state GunShop) with its three sections
// (guns, scopes, silencer), the geometric ammunition upgrades, the not-enough-coins popup and
// the 3D showcase of the selected gun with its attachments. The equipped gun is the one carried
// into shootouts. One per main scene, reachable through `instance`. Prices in coins, levels are
// overall level numbers, seconds of game time. Behaviour; main thread only.
#pragma once

#include <vector>

#include "flow/equipped_gun.h"
#include "platform/content/content_value.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "progression/gun_shop_data.h"

namespace pf::ui {
class Text;
}

class ShopGun;
class ShopGunAttachment;

class GunShopManager : public pf::Behaviour, public EquippedGunSource {
public:
    pf::AssetRef<GunShopData> shopData;
    pf::TemplateRef gunIcon;            // a ShopGun button
    pf::TemplateRef gunAttachmentIcon;  // a ShopGunAttachment button
    std::vector<pf::Ref<pf::Object>> sectionButtons;  // 0 guns, 1 scopes, 2 silencer
    pf::Ref<pf::Object> shopButton;
    pf::Ref<pf::Object> alertIcon;
    pf::Ref<pf::Object> iconParent;
    pf::Ref<pf::Object> buyButton;
    pf::Ref<pf::Object> buyButtonBuy;    // inside buyButton: buy what is not owned
    pf::Ref<pf::Object> buyButtonEquip;  // inside buyButton: equip or fit what is owned
    pf::Ref<pf::Object> shopCamera;
    pf::TemplateRef gunModelsPrefab;  // child t = gun type t; its children 0-3 scopes, 4 silencer
    int shootoutHPIncrease = 0;
    pf::TemplateRef noCashPopup;  // a NoCashPopup
    pf::Ref<pf::Object> upgradeButton;
    pf::Ref<pf::ui::Text> upgradeButtonPrice;
    pf::Ref<pf::Object> upgradeButtonOffer;  // shown instead of the price when the upgrade is free
    float upgradeButtonDelay = 2;
    pf::Ref<pf::ui::Text> ammoDisplay;
    GunType GunEquipped = GunType::PISTOL_1;
    int ScopeEquipped = 0;
    int SilencerEquipped = 0;

    static GunShopManager* instance;

    void Awake() override;
    void OnDestroy() override;

    // Read by the shootouts (EquippedGunSource).
    GunType EquippedGunType() const override { return GunEquipped; }
    int EquippedScope() const override { return ScopeEquipped; }
    bool EquippedSilencer() const override { return SilencerEquipped == 1; }
    int GetGunAmmo() const override;
    int ShootoutHpIncrease() const override;

    // Bound to buttons.
    void ShowShopScreen();
    void CloseShopScreen();
    void ShowGuns();
    void ShowScopes();
    void ShowSilencer();
    void BuyButtonPressed();
    void UpgradeAmmo();
    // From the shop's buttons.
    void ChangeSelectedGun(GunType type);
    void ChangeSelectedAttachment(int id);
    // The not-enough-coins popup under "Canvas".
    void ShowNoCashPopup();

    // Read by the buttons, tests, the autoplayer and state dumps.
    int Level() const { return _level; }
    int Section() const { return _section; }  // 0 closed, 1 guns, 2 scopes, 3 silencer
    GunType SelectedGun() const { return _selectedGun; }
    int SelectedAttachment() const { return _selectedAttachment; }
    bool ShopOpen() const { return _section != 0; }
    static bool GunOwned(GunType t);
    static int AmmoLevel(GunType t);
    int UpgradePrice() const;  // the next ammunition upgrade of the equipped gun
    bool UpgradeOffered() const { return _upgradeOffered; }
    const std::vector<pf::Ref<ShopGun>>& GunButtons() const { return _gunButtons; }
    const std::vector<pf::Ref<ShopGunAttachment>>& AttachmentButtons() const {
        return _attachmentButtons;
    }
    pf::Object* Showcase() const { return _showcase.get(); }
    pf::Object* Popup() const { return _popup.get(); }

private:
    void BuyOrEquipGun();
    void BuyOrEquipScope();
    void BuyOrEquipSilencer();
    void EnterSection(int section);
    void ClearButtons();
    void RefreshShowcaseAttachments();
    void UpdateUpgradeButton();
    pf::Routine OfferUpgradeLater(GunType gun);
    pf::Object* GunModel(GunType t) const;
    ShopGun* GunButton(GunType t) const;
    ShopGunAttachment* AttachmentButton(int id) const;
    ShopGunAttachment* AddAttachmentButton(int id, const GunAttachment& a, bool owned);
    void SetSectionButtons(bool scopesAndSilencer);

    std::vector<pf::Ref<ShopGun>> _gunButtons;
    std::vector<pf::Ref<ShopGunAttachment>> _attachmentButtons;  // index = attachment number
    GunType _selectedGun = GunType::PISTOL_1;
    int _selectedAttachment = 0;
    pf::Ref<pf::Object> _showcase;
    int _section = 0;
    pf::Ref<pf::Object> _mainCamera;
    int _level = 1;
    pf::Ref<pf::Object> _popup;
    pf::RoutineId _upgradeRoutine{};
    bool _upgradeOffered = false;
};
