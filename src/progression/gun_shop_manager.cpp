/*
 * Runs the gun shop: it restores the equipped gun and attachments from PlayerPrefs, builds the
 * buttons of one section at a time, and handles previewing, buying, equipping and ammunition
 * upgrades. `_section` is the central state: 0 is closed, 1 guns, 2 scopes, 3 silencer, and it
 * decides what a press of the buy button means. Selecting an item only changes the preview and the
 * visible buttons; the equipped fields and the store change when the buy button is pressed.
 * Attachments and ammunition levels are stored per gun, so equipping another gun reloads them.
 */
#include "progression/gun_shop_manager.h"

#include <string>

#include "framework/currency_manager.h"
#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/object_ops.h"
#include "platform/core/scoped_state.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/graphics_system.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progression/shop_gun.h"
#include "progression/shop_gun_attachment.h"
#include "services/ga_event_manager.h"

using pf::PlayerPrefs;
using pf::set_active;
using pf::set_layer_recursive;
using Tarsel::CurrencyManager;
using Tarsel::LevelManager;
using Tarsel::State;
using Tarsel::StateManager;

GunShopManager* GunShopManager::instance = nullptr;

namespace {
// The shop of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene,
                                     [] { GunShopManager::instance = nullptr; });

const glm::vec4 kCyan(0, 1, 1, 1);
// Pixels of the showcase's render texture (the panel's picture is 520 x 340).
constexpr int kShowcaseWidth = 780, kShowcaseHeight = 510;
const glm::vec4 kYellow(1, 0.92156863f, 0.015686275f, 1);

// Store keys are built from the gun type's number, so RIFLE_1 (4) uses "Gun_4" for ownership.
// Changing a format here would orphan what players have already saved.
std::string gun_key(GunType t) {
    return "Gun_" + std::to_string(int(t));
}
// Scopes are owned per gun: scope 2 of RIFLE_1 is "Gun_4_Scope.2", and buying it does not unlock
// scope 2 on another gun.
std::string scope_owned_key(GunType t, int k) {
    return gun_key(t) + "_Scope." + std::to_string(k);
}
// Holds the fitted scope's number, with 0 for none, unlike the ownership keys, which hold 0 or 1.
std::string scope_equipped_key(GunType t) {
    return gun_key(t) + "_ScopeEquipped";
}
std::string silencer_equipped_key(GunType t) {
    return gun_key(t) + "_SilencerEquipped";
}
std::string ammo_key(GunType t) {
    return "Gun_AmmoLevel_" + std::to_string(int(t));
}

// The section buttons take their colour on their image.
void tint(const pf::Ref<pf::Object>& o, const glm::vec4& c) {
    // An unset button or one without an Image is left as it is.
    if (pf::Object* p = o.get())
        if (auto* img = p->get_component<pf::ui::Image>()) img->color = c;
}

}  // namespace

// Only a stored 1 counts as owned; a missing key or another number does not.
bool GunShopManager::GunOwned(GunType t) {
    return PlayerPrefs::get_int(gun_key(t), 0) == 1;
}

int GunShopManager::AmmoLevel(GunType t) {
    // A negative stored level is read as 0, so the price and ammunition formulas start from their
    // base values.
    const int l = PlayerPrefs::get_int(ammo_key(t), 0);
    return l < 0 ? 0 : l;
}

int GunShopManager::GetGunAmmo() const {
    // Without a catalogue or a matching entry the magazine falls back to a single round, the same
    // minimum that GunAmmo keeps.
    const Gun* g = shopData ? FindGun(*shopData.get(), GunEquipped) : nullptr;
    return g ? GunAmmo(*g, AmmoLevel(GunEquipped)) : 1;
}

int GunShopManager::ShootoutHpIncrease() const {
    // The bonus belongs to the non-pistol guns; a pistol adds nothing.
    return IsPistol(GunEquipped) ? 0 : shootoutHPIncrease;
}

int GunShopManager::UpgradePrice() const {
    // The price follows the equipped gun, not the selected one. The fallback of 0 does not give
    // upgrades away, because UpgradeAmmo checks for the catalogue entry before it charges.
    const Gun* g = shopData ? FindGun(*shopData.get(), GunEquipped) : nullptr;
    return g ? AmmoUpgradePrice(*g, AmmoLevel(GunEquipped)) : 0;
}

// ---- Creation ----------------------------------------------------------------------------------

void GunShopManager::Awake() {
    instance = this;
    const GunShopData* data = shopData.get();
    if (data && !data->Guns.empty()) {
        const GunType first = data->Guns.front().Type;
        // Written on each Awake and before the ownership test below, so the first gun passes that
        // test even in an empty store.
        PlayerPrefs::set_int(gun_key(first), 1);
        const int stored = PlayerPrefs::get_int("GunEquipped", int(first));
        // The range is checked before the cast, so a stray stored number never becomes a GunType.
        const Gun* g = stored >= 0 && stored < kGunTypeCount ? FindGun(*data, GunType(stored)) : nullptr;
        if (!g || !GunOwned(g->Type)) {
            // A stored choice from elsewhere (an older catalogue, a hand-edited store): carry
            // the first gun, which is always owned.
            if (PlayerPrefs::has_key("GunEquipped"))
                pf::log_warning("the equipped gun " + std::to_string(stored) +
                                " is not an owned gun of the catalogue; carrying the first gun");
            g = &data->Guns.front();
        }
        GunEquipped = g->Type;
    }
    ScopeEquipped = PlayerPrefs::get_int(scope_equipped_key(GunEquipped), 0);
    // An out-of-range scope number is dropped in memory only; the stored value stays.
    if (ScopeEquipped < 0 || ScopeEquipped > kScopeCount) ScopeEquipped = 0;
    SilencerEquipped = PlayerPrefs::get_int(silencer_equipped_key(GunEquipped), 0) == 1 ? 1 : 0;
    _selectedGun = GunEquipped;
    if (pf::Camera* main = pf::Camera::main()) _mainCamera.reset(&main->object());

    // The level must be loaded before it is read, as it decides the shop's visibility here and the
    // unlock checks later.
    LevelManager::EnsureLoaded();
    _level = LevelManager::OverallLevel();
    if (!data || _level < data->HideShopUntilLevel) {
        set_active(shopButton, false);
        return;
    }
    // An alert stays pending across scenes until ShowShopScreen clears it, so it is shown again
    // here without looking for newly unlocked guns.
    if (PlayerPrefs::get_int("GunAlertActive", 0) == 1) {
        set_active(alertIcon, true);
        return;
    }
    // Without this test, each Awake at a level equal to some gun's UnlockLevel would raise the
    // alert again after opening the shop had cleared it.
    if (_level == LevelManager::LastLevel) return;
    // The match is exact: at level 7 only a gun with UnlockLevel 7 raises the alert, not one from
    // level 5. One match is enough.
    for (const Gun& g : data->Guns)
        if (g.UnlockLevel == _level) {
            PlayerPrefs::set_int("GunAlertActive", 1);
            set_active(alertIcon, true);
            break;
        }
}

void GunShopManager::OnDestroy() {
    // Clears the pointer only if it is still this shop, so that a later one which has already
    // registered itself is kept.
    if (instance == this) instance = nullptr;
}

// ---- Opening and closing -----------------------------------------------------------------------

void GunShopManager::ShowShopScreen() {
    // A nonzero section means the shop is already open; a second call would otherwise create a
    // second showcase.
    if (_section != 0 || !shopData) return;
    StateManager::SetState(State::GunShop);
    PlayerPrefs::set_int("GunAlertActive", 0);
    set_active(alertIcon, false);
    set_active(shopCamera, true);
    // The showcase camera draws into the picture of the panel, shaped as that picture is.
    if (pf::Object* c = shopCamera.get())
        if (auto* cam = c->get_component<pf::Camera>(); cam && !cam->targetTexture.empty())
            if (pf::GraphicsSystem* g = pf::GraphicsSystem::current())
                g->render_texture(cam->targetTexture, kShowcaseWidth, kShowcaseHeight);
    // The showcase must exist before ShowGuns below, since the selection code switches its models
    // on and off. Without the prefab the shop still opens, just without models.
    if (const pf::Template* t = gunModelsPrefab.get()) {
        if (pf::Object* s = pf::instantiate(object().world(), *t)) {
            const int layer = pf::layer_from_name("UICamera");
            if (layer >= 0) set_layer_recursive(*s, layer);
            // The child index is the gun type's number, not its place in the catalogue, so the
            // prefab's children must follow the GunType order.
            for (int i = 0; i < s->child_count(); ++i)
                if (pf::Object* c = s->child(i)) c->set_active(i == int(GunEquipped));
            _showcase.reset(s);
        }
    }
    ShowGuns();
}

void GunShopManager::CloseShopScreen() {
    // Closing a closed shop does nothing, and in particular does not force the state back to
    // LevelMap.
    if (_section == 0) return;
    StateManager::SetState(State::LevelMap);
    _section = 0;
    set_active(shopCamera, false);
    if (pf::Object* s = _showcase.get()) object().world().destroy(s);
    _showcase.reset(nullptr);
    ClearButtons();
    // Sweeps up whatever else hangs under the icon parent. Buttons that ClearButtons has already
    // marked for destruction are skipped.
    if (pf::Object* parent = iconParent.get())
        for (int i = 0; i < parent->child_count(); ++i)
            if (pf::Object* c = parent->child(i); c && !c->destroy_pending())
                object().world().destroy(c);
    // A waiting free-upgrade offer must not appear after the shop has closed.
    if (_upgradeRoutine.value) stop_routine(_upgradeRoutine);
    _upgradeRoutine = {};
}

// ---- Sections ----------------------------------------------------------------------------------

void GunShopManager::ClearButtons() {
    // References may be empty: a section keeps blank entries for items it does not offer, and a
    // button may already be gone.
    for (const auto& b : _gunButtons)
        if (ShopGun* g = b.get()) object().world().destroy(&g->object());
    for (const auto& b : _attachmentButtons)
        if (ShopGunAttachment* a = b.get()) object().world().destroy(&a->object());
    _gunButtons.clear();
    _attachmentButtons.clear();
}

// The common first step of the three Show methods, called after each has checked that its section
// is not already shown. `_section` has to be set before buttons are created and selected, because
// ChangeSelectedAttachment reads it to know whether an id means a scope or the silencer.
void GunShopManager::EnterSection(int section) {
    // The scopes and silencer buttons are cyan, the one whose section is shown yellow; the guns
    // button is the way back from the other two.
    if (sectionButtons.size() > 1) tint(sectionButtons[1], section == 2 ? kYellow : kCyan);
    if (sectionButtons.size() > 2) tint(sectionButtons[2], section == 3 ? kYellow : kCyan);
    if (!sectionButtons.empty()) set_active(sectionButtons[0], section != 1);
    _section = section;
    ClearButtons();
}

// Switches only the scopes and silencer buttons; EnterSection controls the guns button at index 0.
// Hiding these two while an unequipped item is previewed leaves the guns section as the way out,
// and ShowGuns resets the preview.
void GunShopManager::SetSectionButtons(bool scopesAndSilencer) {
    if (sectionButtons.size() > 1) set_active(sectionButtons[1], scopesAndSilencer);
    if (sectionButtons.size() > 2) set_active(sectionButtons[2], scopesAndSilencer);
}

void GunShopManager::ShowGuns() {
    // Also keeps a tap on the current section from rebuilding its buttons and losing the
    // selection.
    if (_section == 1 || !shopData) return;
    EnterSection(1);
    // The selection restarts at the equipped gun, whatever was previewed before.
    _selectedGun = GunEquipped;
    const pf::Template* icon = gunIcon.get();
    pf::Object* parent = iconParent.get();
    for (const Gun& g : shopData->Guns) {
        if (!icon) break;
        pf::InstantiateOptions options;
        if (parent) options.parent = &parent->transform();
        pf::Object* o = pf::instantiate(object().world(), *icon, options);
        ShopGun* button = o ? o->get_component<ShopGun>() : nullptr;
        // A template without the ShopGun component yields no button, and the object just created
        // is destroyed rather than left in the list.
        if (!button) {
            if (o) object().world().destroy(o);
            continue;
        }
        // Type is set before the button joins the list, since GunButton finds buttons by it.
        button->Type = g.Type;
        button->Init(GunOwned(g.Type), g.ButtonSprite, g.Name, g.Price, g.UnlockLevel);
        _gunButtons.emplace_back(button);
    }
    // Selecting through the button makes it report to the shop. If the equipped gun has no button,
    // the shop is told directly, so the buy, upgrade and section buttons are still brought up to
    // date.
    if (ShopGun* b = GunButton(GunEquipped)) {
        b->Selected(false);
        b->ToggleEquipped(true);
    } else {
        ChangeSelectedGun(GunEquipped);
    }
    RefreshShowcaseAttachments();
}

// Returns null when the template is unset or lacks the component. Callers store that null too,
// which keeps every later button at the index equal to its id.
ShopGunAttachment* GunShopManager::AddAttachmentButton(int id, const GunAttachment& a, bool owned) {
    const pf::Template* icon = gunAttachmentIcon.get();
    if (!icon) return nullptr;
    pf::InstantiateOptions options;
    if (pf::Object* parent = iconParent.get()) options.parent = &parent->transform();
    pf::Object* o = pf::instantiate(object().world(), *icon, options);
    ShopGunAttachment* button = o ? o->get_component<ShopGunAttachment>() : nullptr;
    if (!button) {
        if (o) object().world().destroy(o);
        return nullptr;
    }
    button->ItemID = id;
    button->Init(owned, a.Icon, a.Name, a.Price, a.UnlockLevel);
    return button;
}

void GunShopManager::ShowScopes() {
    if (_section == 2 || !shopData) return;
    EnterSection(2);
    // Read again from the store because the fitted scope belongs to the equipped gun.
    ScopeEquipped = PlayerPrefs::get_int(scope_equipped_key(GunEquipped), 0);
    _selectedAttachment = ScopeEquipped;
    const int scopes = int(shopData->Scopes.size());
    // Position 0 is the "no scope" entry, so position p stands for `Scopes[p - 1]` and four scopes
    // fill positions 0 to 4.
    for (int p = 0; p <= scopes; ++p) {
        // Pistols take only scopes 2 and 3.
        if (IsPistol(GunEquipped) && (p == 1 || p == 4)) {
            // The blank entry holds the place of the scope left out. For a pistol with four scopes
            // the list is none, blank, 2, 3, blank, so AttachmentButton(3) still finds scope 3.
            _attachmentButtons.emplace_back();
            continue;
        }
        ShopGunAttachment* b = nullptr;
        if (p == 0) {
            // "No scope" is free and passed as owned, so choosing it always takes the equip path
            // and never the payment.
            const GunAttachment none{"NO SCOPE", 0, shopData->NoScopeIcon, 0};
            b = AddAttachmentButton(0, none, true);
        } else {
            b = AddAttachmentButton(p, shopData->Scopes[size_t(p - 1)],
                                    PlayerPrefs::get_int(scope_owned_key(GunEquipped, p), 0) == 1);
        }
        _attachmentButtons.emplace_back(b);
    }
    // When the fitted scope has no button, nothing is selected and the buy button keeps its
    // previous state.
    if (ShopGunAttachment* b = AttachmentButton(ScopeEquipped)) {
        b->Selected(false);
        b->ToggleEquipped(true);
    }
}

void GunShopManager::ShowSilencer() {
    if (_section == 3 || !shopData) return;
    EnterSection(3);
    // Anything other than a stored 1 means no silencer, which keeps the value usable as an index
    // into the two buttons below.
    SilencerEquipped = PlayerPrefs::get_int(silencer_equipped_key(GunEquipped), 0) == 1 ? 1 : 0;
    _selectedAttachment = SilencerEquipped;
    const GunAttachment none{"NO SILENCER", 0, shopData->NoSilencerIcon, 0};
    _attachmentButtons.emplace_back(AddAttachmentButton(0, none, true));
    // The silencer is passed as owned only when it is fitted, as fitting is the only record of it
    // in the store.
    _attachmentButtons.emplace_back(AddAttachmentButton(1, shopData->Silencer, SilencerEquipped == 1));
    if (ShopGunAttachment* b = AttachmentButton(SilencerEquipped)) {
        b->Selected(false);
        b->ToggleEquipped(true);
    }
}

ShopGun* GunShopManager::GunButton(GunType t) const {
    for (const auto& b : _gunButtons)
        if (ShopGun* g = b.get(); g && g->Type == t) return g;
    return nullptr;
}

ShopGunAttachment* GunShopManager::AttachmentButton(int id) const {
    // Rejects ids outside the current section's list. An id inside it can still give null for a
    // blank entry.
    if (id < 0 || id >= int(_attachmentButtons.size())) return nullptr;
    return _attachmentButtons[size_t(id)].get();
}

pf::Object* GunShopManager::GunModel(GunType t) const {
    pf::Object* s = _showcase.get();
    return s ? s->child(int(t)) : nullptr;
}

// ---- Selection ---------------------------------------------------------------------------------

void GunShopManager::ChangeSelectedGun(GunType type) {
    if (!shopData) return;
    const Gun* gun = FindGun(*shopData.get(), type);
    if (!gun) return;
    // The old model is hidden before the new one is shown, so selecting the same gun again ends
    // with its model visible.
    if (pf::Object* old = GunModel(_selectedGun)) old->set_active(false);
    if (type != _selectedGun)
        if (ShopGun* b = GunButton(_selectedGun)) b->Deselect();
    _selectedGun = type;
    if (pf::Object* now = GunModel(type)) now->set_active(true);
    // Passing `true` shows the frame only; `false` would report the selection back to this method.
    if (ShopGun* b = GunButton(type)) b->Selected(true);
    const bool equipped = type == GunEquipped;
    // An equipped gun shows its upgrade button, ammunition and section buttons. A gun above the
    // player's level shows none of them and no buy button either: at level 5, a gun with
    // UnlockLevel 8 can only be looked at.
    if (equipped || _level < gun->UnlockLevel) {
        set_active(buyButton, false);
        // Called even for a locked gun, as its figures always come from the equipped one; the next
        // lines then decide whether they are visible.
        UpdateUpgradeButton();
        set_active(upgradeButton, equipped);
        if (auto* a = ammoDisplay.get()) a->object().set_active(equipped);
        SetSectionButtons(equipped);
    } else {
        // The level is reached and the gun is not equipped, so one button serves both cases and
        // its label says buy or equip.
        const bool owned = GunOwned(type);
        set_active(buyButton, true);
        set_active(buyButtonBuy, !owned);
        set_active(buyButtonEquip, owned);
        set_active(upgradeButton, false);
        if (auto* a = ammoDisplay.get()) a->object().set_active(false);
        SetSectionButtons(false);
    }
    RefreshShowcaseAttachments();
}

void GunShopManager::RefreshShowcaseAttachments() {
    pf::Object* model = GunModel(_selectedGun);
    if (!model) return;
    // Read from the store rather than from ScopeEquipped, because the selected gun may not be the
    // equipped one and shows its own attachments.
    const int s = PlayerPrefs::get_int(scope_equipped_key(_selectedGun), 0);
    // Children 0 to 3 of a model are its scopes and child 4 is the silencer. A stored scope of 3
    // turns on child 2; 0 matches no index, so every scope is off.
    for (int i = 0; i < kScopeCount && i < model->child_count(); ++i)
        if (pf::Object* c = model->child(i)) c->set_active(i == s - 1);
    if (pf::Object* c = model->child(kScopeCount))
        c->set_active(PlayerPrefs::get_int(silencer_equipped_key(_selectedGun), 0) == 1);
}

void GunShopManager::ChangeSelectedAttachment(int id) {
    // Attachment ids have no meaning in the guns section or in a closed shop.
    if (_section != 2 && _section != 3) return;
    pf::Object* model = GunModel(GunEquipped);
    if (_section == 2) {
        // Id 0 has no part on the model, hence the test before subtracting 1. Hiding the old scope
        // first also leaves the scope visible when the same id is selected again.
        if (_selectedAttachment > 0 && model)
            if (pf::Object* c = model->child(_selectedAttachment - 1)) c->set_active(false);
        if (id != _selectedAttachment)
            if (ShopGunAttachment* b = AttachmentButton(_selectedAttachment)) b->Deselect();
        _selectedAttachment = id;
        if (id > 0 && model)
            if (pf::Object* c = model->child(id - 1)) c->set_active(true);
    } else {
        // The silencer is a single part, so it is simply on for id 1 and off for id 0.
        if (model)
            if (pf::Object* c = model->child(kScopeCount)) c->set_active(id == 1);
        if (id != _selectedAttachment)
            if (ShopGunAttachment* b = AttachmentButton(_selectedAttachment)) b->Deselect();
        _selectedAttachment = id;
    }
    ShopGunAttachment* b = AttachmentButton(id);
    if (b) b->Selected(true);
    // Previewing does not touch these fields, so they still tell which item is really fitted.
    const int fitted = _section == 2 ? ScopeEquipped : SilencerEquipped;
    if (id == fitted) {
        set_active(buyButton, false);
        SetSectionButtons(true);
    } else {
        // Ownership is taken from the button, which was given it when the section was built and is
        // updated by SetAsUnlocked on purchase. A missing button counts as not owned.
        const bool owned = b && b->IsUnlocked;
        set_active(buyButton, true);
        set_active(buyButtonBuy, !owned);
        set_active(buyButtonEquip, owned);
        SetSectionButtons(false);
    }
}

// ---- Buying ------------------------------------------------------------------------------------

void GunShopManager::BuyButtonPressed() {
    // One button serves all three sections; while the shop is closed the press does nothing.
    if (_section == 1)
        BuyOrEquipGun();
    else if (_section == 2)
        BuyOrEquipScope();
    else if (_section == 3)
        BuyOrEquipSilencer();
}

void GunShopManager::BuyOrEquipGun() {
    if (!shopData) return;
    const Gun* gun = FindGun(*shopData.get(), _selectedGun);
    // The buy button shows only from a gun's level on; a stray call below it buys nothing.
    if (!gun || _selectedGun == GunEquipped || _level < gun->UnlockLevel) return;
    if (!GunOwned(_selectedGun)) {
        // A refused payment returns before any ownership or equipment changes. The selection is
        // then applied again so the buttons match the unchanged state.
        if (!CurrencyManager::SpendCoins(gun->Price)) {
            ShowNoCashPopup();
            ChangeSelectedGun(_selectedGun);
            return;
        }
        GAEventManager::GunUnlocked();
        PlayerPrefs::set_int(gun_key(_selectedGun), 1);
        if (ShopGun* b = GunButton(_selectedGun)) b->SetAsUnlocked();
    }
    // The old mark has to be cleared before GunEquipped is overwritten, because that field is what
    // finds the old button.
    if (ShopGun* old = GunButton(GunEquipped)) old->ToggleEquipped(false);
    if (ShopGun* now = GunButton(_selectedGun)) now->ToggleEquipped(true);
    GunEquipped = _selectedGun;
    PlayerPrefs::set_int("GunEquipped", int(GunEquipped));
    // The new gun carries its own fitted attachments.
    ScopeEquipped = PlayerPrefs::get_int(scope_equipped_key(GunEquipped), 0);
    SilencerEquipped = PlayerPrefs::get_int(silencer_equipped_key(GunEquipped), 0) == 1 ? 1 : 0;
    // A purchase and its payment reach the disk together.
    if (!PlayerPrefs::save()) pf::log_warning("the gun purchase could not be saved");
    // Runs after GunEquipped has changed, so the gun now takes the equipped branch: the buy button
    // goes and the upgrade and section buttons appear.
    ChangeSelectedGun(_selectedGun);
}

void GunShopManager::BuyOrEquipScope() {
    if (!shopData) return;
    const int id = _selectedAttachment;
    ShopGunAttachment* b = AttachmentButton(id);
    if (!b || id < 0 || id > int(shopData->Scopes.size())) return;
    // Id 0 is created unlocked, so it never enters this block and `id - 1` is always a valid index
    // here.
    if (!b->IsUnlocked) {
        if (!CurrencyManager::SpendCoins(shopData->Scopes[size_t(id - 1)].Price)) {
            ShowNoCashPopup();
            ChangeSelectedAttachment(id);
            return;
        }
        GAEventManager::ScopeUnlocked();
        PlayerPrefs::set_int(scope_owned_key(GunEquipped, id), 1);
        b->SetAsUnlocked();
    }
    // Clearing first and setting second leaves the mark on when the scope was already the fitted
    // one.
    if (ShopGunAttachment* old = AttachmentButton(ScopeEquipped)) old->ToggleEquipped(false);
    b->ToggleEquipped(true);
    ScopeEquipped = id;
    PlayerPrefs::set_int(scope_equipped_key(GunEquipped), id);
    if (!PlayerPrefs::save()) pf::log_warning("the scope could not be saved");
    ChangeSelectedAttachment(id);
}

void GunShopManager::BuyOrEquipSilencer() {
    if (!shopData) return;
    const int id = _selectedAttachment;
    ShopGunAttachment* b = AttachmentButton(id);
    if (!b) return;
    // Only id 1 can get here locked; "no silencer" is created unlocked and costs nothing.
    if (!b->IsUnlocked) {
        if (!CurrencyManager::SpendCoins(shopData->Silencer.Price)) {
            ShowNoCashPopup();
            ChangeSelectedAttachment(id);
            return;
        }
        GAEventManager::SilencerUnlocked();
        // No ownership key: the silencer is owned only while it is fitted.
        b->SetAsUnlocked();
    }
    if (ShopGunAttachment* old = AttachmentButton(SilencerEquipped)) old->ToggleEquipped(false);
    b->ToggleEquipped(true);
    SilencerEquipped = id;
    // The id doubles as the stored flag: 1 fitted, 0 not.
    PlayerPrefs::set_int(silencer_equipped_key(GunEquipped), id);
    if (!PlayerPrefs::save()) pf::log_warning("the silencer could not be saved");
    ChangeSelectedAttachment(id);
}

// ---- Ammunition upgrades -----------------------------------------------------------------------

void GunShopManager::UpdateUpgradeButton() {
    const int price = UpgradePrice();
    if (auto* t = upgradeButtonPrice.get()) t->text = std::to_string(price);
    if (auto* a = ammoDisplay.get()) a->text = std::to_string(GetGunAmmo());
    // Each refresh cancels the previous wait, so at most one offer is pending and it belongs to
    // the current price and gun.
    if (_upgradeRoutine.value) stop_routine(_upgradeRoutine);
    _upgradeRoutine = {};
    _upgradeOffered = false;
    pf::Object* button = upgradeButton.get();
    auto* b = button ? button->get_component<pf::ui::Button>() : nullptr;
    // With enough coins the button sells at once. With 250 coins and a price of 300 it is disabled
    // instead, and becomes a free offer after upgradeButtonDelay seconds.
    if (CurrencyManager::Coins() >= price) {
        if (b) b->interactable = true;
        if (auto* t = upgradeButtonPrice.get()) t->object().set_active(true);
        set_active(upgradeButtonOffer, false);
        return;
    }
    if (b) b->interactable = false;
    if (auto* t = upgradeButtonPrice.get()) t->object().set_active(true);
    set_active(upgradeButtonOffer, false);
    if (object().active_in_hierarchy()) _upgradeRoutine = start_routine(OfferUpgradeLater(GunEquipped));
}

pf::Routine GunShopManager::OfferUpgradeLater(GunType gun) {
    co_await pf::WaitSeconds(upgradeButtonDelay);
    // The handle is cleared as the wait is over, so a later refresh does not try to stop a routine
    // that is finishing.
    _upgradeRoutine = {};
    // `gun` was copied when the wait began; if another gun has been equipped since, the offer no
    // longer applies.
    if (gun != GunEquipped) co_return;
    if (pf::Object* button = upgradeButton.get())
        if (auto* b = button->get_component<pf::ui::Button>()) b->interactable = true;
    if (auto* t = upgradeButtonPrice.get()) t->object().set_active(false);
    set_active(upgradeButtonOffer, true);
    // From here on UpgradeAmmo grants the upgrade even when the payment is refused, until
    // UpdateUpgradeButton resets the flag.
    _upgradeOffered = true;
}

void GunShopManager::UpgradeAmmo() {
    if (!shopData || !FindGun(*shopData.get(), GunEquipped)) return;
    const int level = AmmoLevel(GunEquipped);
    // A refused payment is the free offer, which grants at once; the button is not tappable
    // while it waits to become that offer.
    if (!CurrencyManager::SpendCoins(UpgradePrice()) && !_upgradeOffered) return;
    // The new level raises both the magazine size and the next price, so the refresh below
    // recalculates them and withdraws the used offer.
    PlayerPrefs::set_int(ammo_key(GunEquipped), level + 1);
    if (!PlayerPrefs::save()) pf::log_warning("the ammunition upgrade could not be saved");
    UpdateUpgradeButton();
}

// ---- The not-enough-coins popup ----------------------------------------------------------------

void GunShopManager::ShowNoCashPopup() {
    const pf::Template* t = noCashPopup.get();
    // One popup at a time: repeated presses without enough coins do not stack copies while the
    // first is still there.
    if (!t || _popup.get()) return;
    pf::InstantiateOptions options;
    // Without an object named "Canvas" the popup is created with no parent.
    if (pf::Object* canvas = object().world().find("Canvas")) options.parent = &canvas->transform();
    _popup.reset(pf::instantiate(object().world(), *t, options));
}

namespace {
const pf::ComponentRegistrar<GunShopManager> gun_shop_manager_type(
    "GunShopManager", [](pf::TypeBuilder<GunShopManager>& t) {
        // `sectionButtons` is positional: guns, scopes, silencer. The code checks its size before
        // each use, so a shorter list only loses the later buttons.
        t.field("shopData", &GunShopManager::shopData)
            .field("gunIcon", &GunShopManager::gunIcon)
            .field("gunAttachmentIcon", &GunShopManager::gunAttachmentIcon)
            .field("sectionButtons", &GunShopManager::sectionButtons)
            .field("shopButton", &GunShopManager::shopButton)
            .field("alertIcon", &GunShopManager::alertIcon)
            .field("iconParent", &GunShopManager::iconParent)
            .field("buyButton", &GunShopManager::buyButton)
            .field("buyButtonBuy", &GunShopManager::buyButtonBuy)
            .field("buyButtonEquip", &GunShopManager::buyButtonEquip)
            .field("shopCamera", &GunShopManager::shopCamera)
            .field("gunModelsPrefab", &GunShopManager::gunModelsPrefab)
            .field("shootoutHPIncrease", &GunShopManager::shootoutHPIncrease, pf::non_negative())
            .field("noCashPopup", &GunShopManager::noCashPopup)
            .field("upgradeButton", &GunShopManager::upgradeButton)
            .field("upgradeButtonPrice", &GunShopManager::upgradeButtonPrice)
            .field("upgradeButtonOffer", &GunShopManager::upgradeButtonOffer)
            .field("upgradeButtonDelay", &GunShopManager::upgradeButtonDelay, pf::non_negative())
            .field("ammoDisplay", &GunShopManager::ammoDisplay)
            .operation("ShowShopScreen", &GunShopManager::ShowShopScreen)
            .operation("CloseShopScreen", &GunShopManager::CloseShopScreen)
            .operation("ShowGuns", &GunShopManager::ShowGuns)
            .operation("ShowScopes", &GunShopManager::ShowScopes)
            .operation("ShowSilencer", &GunShopManager::ShowSilencer)
            .operation("BuyButtonPressed", &GunShopManager::BuyButtonPressed)
            .operation("UpgradeAmmo", &GunShopManager::UpgradeAmmo);
    });
}  // namespace
