/*
 * Keeps the worn skin in step between the stored preferences, the hero of the scene and a
 * temporary preview model. Awake settles the worn skin and the level first; Start then finds the
 * hero and dresses it. The shop screen and the new-skin screen share the preview model, the shop
 * camera and _selectedSkin, so neither opens while the other is up. Taking or wearing a skin in
 * the shop changes the store and the button marks at once, but the hero changes only when the shop
 * closes.
 */
#include "progression/skin_shop_manager.h"

#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/object_ops.h"
#include "platform/core/scoped_state.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/log/log.h"
#include "platform/store/player_prefs.h"
#include "player/player.h"
#include "progression/execution_unlock_manager.h"
#include "progression/shop_skin.h"
#include "progression/skin_model.h"
#include "services/ga_event_manager.h"

using pf::PlayerPrefs;
using pf::set_active;
using pf::set_layer_recursive;
using Tarsel::LevelManager;
using Tarsel::State;
using Tarsel::StateManager;

SkinShopManager* SkinShopManager::instance = nullptr;

namespace {
// The shop of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene,
                                     [] { SkinShopManager::instance = nullptr; });

// Skin 3 is stored under "Skin_3"; the value 1 means owned, and a missing key reads as 0, not
// owned.
std::string owned_key(int id) {
    return "Skin_" + std::to_string(id);
}

}  // namespace

int SkinShopManager::SkinCount() const {
    return shopData ? int(shopData->skins.size()) : 0;
}

bool SkinShopManager::SkinOwned(int id) {
    return id == 0 || PlayerPrefs::get_int(owned_key(id), 0) == 1;
}

// The fallback is a function static, so the returned reference stays valid without a catalogue.
// The range test is repeated here because this can be called before Awake has corrected the index.
const Skin& SkinShopManager::GetEquippedSkin() const {
    static const Skin none;
    if (!shopData || shopData->skins.empty()) return none;
    const int id = _equippedSkin >= 0 && _equippedSkin < SkinCount() ? _equippedSkin : 0;
    return shopData->skins[size_t(id)];
}

// ---- Creation ----------------------------------------------------------------------------------

void SkinShopManager::Awake() {
    instance = this;
    PlayerPrefs::set_int(owned_key(0), 1);
    _equippedSkin = PlayerPrefs::get_int("SkinEquipped", 0);
    // With four skins a stored 7 is worn as 0, while the store keeps 7 until another skin is worn.
    // Without a catalogue the count is 0, so even skin 0 enters this branch, which is why the
    // warning tests the count first.
    if (_equippedSkin < 0 || _equippedSkin >= SkinCount() || !SkinOwned(_equippedSkin)) {
        // A stored choice from elsewhere (an older catalogue, a hand-edited store): wear skin 0.
        if (SkinCount() > 0)
            pf::log_warning("the worn skin " + std::to_string(_equippedSkin) +
                            " is not an owned skin of the catalogue; wearing skin 0");
        _equippedSkin = 0;
    }
    _selectedSkin = _equippedSkin;
    // Found once here, as the new-skin screen needs the level's camera later to hide it.
    if (pf::Camera* main = pf::Camera::main()) _mainCamera.reset(&main->object());

    LevelManager::EnsureLoaded();
    _level = LevelManager::OverallLevel();
    // With a threshold of 5 the button is hidden at level 4 and left alone at level 5. Returning
    // here also leaves LastLevel untouched, so levels passed while the shop is hidden are not
    // marked as checked.
    if (!shopData || _level < shopData->HideShopUntilLevel) {
        set_active(shopButton, false);
        return;
    }
    // An alert raised earlier and not yet answered by opening the shop survives scene loads
    // through the store, so no new unlock has to be looked for.
    if (PlayerPrefs::get_int("SkinAlertActive", 0) == 1) {
        set_active(alertIcon, true);
        return;
    }
    // LastLevel outlives this manager. Without it, reloading the scene at the same level would
    // raise again an alert that opening the shop had just cleared.
    if (_level == LevelManager::LastLevel) return;
    LevelManager::LastLevel = _level;
    // Only an exact match counts: a skin with unlock level 6 raises the alert at level 6, not at
    // 7.
    if (FirstSkinUnlockingAt(*shopData.get(), _level) >= 0) {
        PlayerPrefs::set_int("SkinAlertActive", 1);
        set_active(alertIcon, true);
    }
}

void SkinShopManager::Start() {
    // The hero of this scene: the runner (the missions screen's joystick player joins later).
    if (Player* hero = object().world().find_object_of_type<Player>(true)) {
        _playerRoot.reset(&hero->object());
        _playerSunglasses = hero->sunglasses;
        _playerMesh.reset(FindBody(hero->object()));
    }
    // Runs even when no hero was found; DressHero then returns without doing anything.
    DressHero();
}

void SkinShopManager::OnDestroy() {
    // If a newer manager has already taken the slot, destroying the old one must not clear it.
    if (instance == this) instance = nullptr;
}

pf::SkinnedMeshRenderer* SkinShopManager::HeroBody() const {
    return _playerMesh.get();
}

// Dresses from the worn skin, not the selected one, so browsing in the shop never shows on the
// hero.
void SkinShopManager::DressHero() {
    if (!_playerRoot.get()) return;
    DressModel(_playerRoot.get(), _playerMesh.get(), _playerSunglasses.get(), EquippedSkinLook());
}

// ---- The preview model -------------------------------------------------------------------------

void SkinShopManager::MakePreview() {
    // Removing the old model first keeps at most one preview alive, and leaves the three preview
    // references null if creation fails below.
    DestroyPreview();
    const pf::Template* prefab = previewModelPrefab.get();
    if (!prefab) return;
    pf::Object* model = pf::instantiate(object().world(), *prefab);
    if (!model) return;
    const int layer = pf::layer_from_name("UICamera");
    // A negative layer number means there is nothing to assign, and the model keeps the layers of
    // its template.
    if (layer >= 0) set_layer_recursive(*model, layer);
    _previewModel.reset(model);
    _previewSunglasses.reset(nullptr);
    if (auto* s = model->get_component_in_children<SkinModel>(true))
        _previewSunglasses = s->sunglasses;
    _previewMesh.reset(FindBody(*model));
}

void SkinShopManager::DestroyPreview() {
    // The reference may already be null, so this can be called with no preview. The references are
    // cleared together so that later dressing cannot reach parts of a destroyed model.
    if (pf::Object* model = _previewModel.get()) object().world().destroy(model);
    _previewModel.reset(nullptr);
    _previewMesh.reset(nullptr);
    _previewSunglasses.reset(nullptr);
}

void SkinShopManager::DressPreview(int id) {
    if (!shopData || id < 0 || id >= SkinCount()) return;
    DressModel(_previewModel.get(), _previewMesh.get(), _previewSunglasses.get(),
               LookOf(shopData->skins[size_t(id)]));
}

// ---- The shop screen ---------------------------------------------------------------------------

void SkinShopManager::ShowShopScreen() {
    // A second call while open would create the buttons twice.
    if (_shopOpen || _newSkinOpen || !shopData) return;
    _shopOpen = true;
    StateManager::SetState(State::SkinShop);
    // Opening the shop is what answers the alert; no skin has to be taken. The stored flag is
    // cleared with the icon so that the next Awake does not show it again.
    PlayerPrefs::set_int("SkinAlertActive", 0);
    set_active(alertIcon, false);
    set_active(shopCamera, true);
    MakePreview();

    // The selection may be left over from an earlier visit or from the new-skin screen, so it
    // starts again at the worn skin.
    _selectedSkin = _equippedSkin;
    DressPreview(_selectedSkin);
    _shopButtons.clear();
    const pf::Template* icon = skinIcon.get();
    pf::Object* parent = iconParent.get();
    for (int i = 0; i < SkinCount() && icon; ++i) {
        pf::InstantiateOptions options;
        if (parent) options.parent = &parent->transform();
        pf::Object* o = pf::instantiate(object().world(), *icon, options);
        ShopSkin* button = o ? o->get_component<ShopSkin>() : nullptr;
        // An icon without a ShopSkin is removed and skipped, so a position in _shopButtons need
        // not equal a skin ID. That is why ButtonOf searches by ID.
        if (!button) {
            if (o) object().world().destroy(o);
            continue;
        }
        const Skin& skin = shopData->skins[size_t(i)];
        button->Init(i, skin, lockedMaterial.asset, SkinOwned(i), skin.UnlockLevel);
        _shopButtons.emplace_back(button);
    }
    if (ShopSkin* worn = ButtonOf(_equippedSkin)) {
        worn->Selected(false);
        worn->ToggleEquipped(true);
    } else {
        // With no button for the worn skin, the selection is made directly, which dresses the
        // preview and hides the buy button.
        ChangeSelectedSkin(_equippedSkin);
    }
}

void SkinShopManager::CloseShopScreen() {
    // Without this test a stray call would switch the game to the LevelMap state.
    if (!_shopOpen) return;
    _shopOpen = false;
    StateManager::SetState(State::LevelMap);
    set_active(shopCamera, false);
    for (const auto& b : _shopButtons)
        if (ShopSkin* s = b.get()) object().world().destroy(&s->object());
    _shopButtons.clear();
    DestroyPreview();
    set_active(buyButton, false);
    // The shop's choices have reached only the store and the preview so far; this puts the result
    // on the hero.
    DressHero();
}

ShopSkin* SkinShopManager::ButtonOf(int id) const {
    for (const auto& b : _shopButtons)
        if (ShopSkin* s = b.get(); s && s->ID == id) return s;
    return nullptr;
}

// Must run before _equippedSkin is changed, because the old mark is found through it. Going from 1
// to 3 after the assignment would unmark 3 and leave 1 marked.
void SkinShopManager::MoveEquippedMark(int to) {
    if (ShopSkin* old = ButtonOf(_equippedSkin)) old->ToggleEquipped(false);
    if (ShopSkin* now = ButtonOf(to)) now->ToggleEquipped(true);
}

void SkinShopManager::ChangeSelectedSkin(int id) {
    if (!shopData || id < 0 || id >= SkinCount()) return;
    if (id != _selectedSkin)
        if (ShopSkin* old = ButtonOf(_selectedSkin)) old->Deselect();
    _selectedSkin = id;
    DressPreview(id);
    const Skin& skin = shopData->skins[size_t(id)];
    // The offer appears for a skin that is not worn and whose level is reached: unlock level 8
    // gives none at level 7 and one at level 8. The level test holds for owned skins too, and an
    // unlock level of -1 always passes.
    if (id != _equippedSkin && _level >= skin.UnlockLevel) {
        const bool owned = SkinOwned(id);
        set_active(buyButton, true);
        set_active(buyButtonUnlock, !owned);
        set_active(buyButtonEquip, owned);
    } else {
        set_active(buyButton, false);
    }
}

void SkinShopManager::BuyOrEquipSkin() {
    if (!_shopOpen || !shopData) return;
    const int id = _selectedSkin;
    if (id < 0 || id >= SkinCount() || id == _equippedSkin) return;
    // The take button only shows from a skin's level on; a stray call below it takes nothing.
    if (_level < shopData->skins[size_t(id)].UnlockLevel) return;
    // Taking a skin also wears it, so one press does both. Ownership is tested first so that
    // wearing an owned skin counts no further unlock.
    if (!SkinOwned(id)) {
        // The take offer grants at once, and is saved at once.
        GAEventManager::SkinUnlocked();
        PlayerPrefs::set_int(owned_key(id), 1);
        if (ShopSkin* b = ButtonOf(id)) b->SetAsUnlocked();
        MoveEquippedMark(id);
        _equippedSkin = id;
        PlayerPrefs::set_int("SkinEquipped", id);
        set_active(buyButton, false);
        // A failed save is only logged; the new values stay in force for this run.
        if (!PlayerPrefs::save()) pf::log_warning("the new skin could not be saved");
        return;
    }
    MoveEquippedMark(id);
    _equippedSkin = id;
    PlayerPrefs::set_int("SkinEquipped", id);
    // Called after the assignment, so it sees the selected skin as worn and hides the buy button.
    // In the opposite order the wear offer would stay on screen.
    ChangeSelectedSkin(id);
}

// ---- The new-skin screen on the win screen -----------------------------------------------------

bool SkinShopManager::CheckForSkinUnlock() {
    if (!shopData || _newSkinOpen || _shopOpen) return false;
    LevelManager::EnsureLoaded();
    // The counters have not advanced yet: this is the overall number of the next level.
    const int next = LevelManager::CurrentTutorialLevel + LevelManager::CurrentLevel;
    const int id = FirstSkinUnlockingAt(*shopData.get(), next);
    // An owned skin is no news (and taking it again must not count a second unlock).
    if (id < 0 || SkinOwned(id)) return false;
    _newSkinOpen = true;
    set_active(newSkinScreen, true);
    set_active(shopCamera, true);
    set_active(executionCamera, true);
    set_active(winScreen, false);
    // The level's camera hides behind the showcase (the final bullet's and the first-person
    // camera's objects take its place once those players exist).
    _hiddenForNewSkin = _mainCamera;
    set_active(_hiddenForNewSkin, false);
    // TakeNewSkin receives no ID; it grants whatever is selected here.
    _selectedSkin = id;
    MakePreview();
    DressPreview(id);
    return true;
}

// Grants, wears and saves before closing, so both ways out share one path for restoring the win
// screen.
void SkinShopManager::TakeNewSkin() {
    if (!_newSkinOpen) return;
    const int id = _selectedSkin;
    GAEventManager::SkinUnlocked();
    PlayerPrefs::set_int(owned_key(id), 1);
    PlayerPrefs::set_int("SkinEquipped", id);
    _equippedSkin = id;
    if (!PlayerPrefs::save()) pf::log_warning("the new skin could not be saved");
    CloseNewSkinScreen();
}

// Also the way to decline: closed directly, it leaves the skin unowned and the worn skin
// unchanged.
void SkinShopManager::CloseNewSkinScreen() {
    if (!_newSkinOpen) return;
    _newSkinOpen = false;
    set_active(newSkinScreen, false);
    set_active(shopCamera, false);
    set_active(executionCamera, false);
    set_active(winScreen, true);
    set_active(_hiddenForNewSkin, true);
    _hiddenForNewSkin.reset(nullptr);
    DestroyPreview();
    // Comes last, once the win screen is active again; without a manager the reward panel is
    // skipped.
    if (ExecutionUnlockManager* unlocks = ExecutionUnlockManager::instance)
        unlocks->ShowRewardPanel();
}

namespace {
// The names are separate strings, so renaming a member does not rename its field or operation.
// ChangeSelectedSkin is absent because the skin buttons call it from code with an ID.
const pf::ComponentRegistrar<SkinShopManager> skin_shop_manager_type(
    "SkinShopManager", [](pf::TypeBuilder<SkinShopManager>& t) {
        t.field("shopData", &SkinShopManager::shopData)
            .field("skinIcon", &SkinShopManager::skinIcon)
            .field("iconParent", &SkinShopManager::iconParent)
            .field("shopCamera", &SkinShopManager::shopCamera)
            .field("executionCamera", &SkinShopManager::executionCamera)
            .field("lockedMaterial", &SkinShopManager::lockedMaterial)
            .field("previewModelPrefab", &SkinShopManager::previewModelPrefab)
            .field("newSkinScreen", &SkinShopManager::newSkinScreen)
            .field("winScreen", &SkinShopManager::winScreen)
            .field("shopButton", &SkinShopManager::shopButton)
            .field("alertIcon", &SkinShopManager::alertIcon)
            .field("buyButton", &SkinShopManager::buyButton)
            .field("buyButtonUnlock", &SkinShopManager::buyButtonUnlock)
            .field("buyButtonEquip", &SkinShopManager::buyButtonEquip)
            .operation("ShowShopScreen", &SkinShopManager::ShowShopScreen)
            .operation("CloseShopScreen", &SkinShopManager::CloseShopScreen)
            .operation("BuyOrEquipSkin", &SkinShopManager::BuyOrEquipSkin)
            .operation("TakeNewSkin", &SkinShopManager::TakeNewSkin)
            .operation("CloseNewSkinScreen", &SkinShopManager::CloseNewSkinScreen);
    });
}  // namespace
