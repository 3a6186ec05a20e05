// The gun shop through real scene loads: a fresh install, buying with too few coins (the
// popup and its coin offer), the ammunition upgrade price series and its free offer, the scopes
// a pistol takes, the silencer owned only while fitted, stored choices across a scene load, and
// the equipped gun's first-person player (template, magazine, scope and silencer) in a shootout.
#include <string>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "framework/currency_manager.h"
#include "framework/state_manager.h"
#include "level_objects/shootout_trigger.h"
#include "platform/content/asset_cache.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/services/services.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/text.h"
#include "camera/fps_camera.h"
#include "platform/ui/button.h"
#include "player/fps_player.h"
#include "progression/gun_shop_manager.h"
#include "progression/no_cash_popup.h"
#include "progression/shop_gun.h"
#include "progression/shop_gun_attachment.h"

namespace {

using pf::PlayerPrefs;
using Tarsel::CurrencyManager;
using Tarsel::State;
using Tarsel::StateManager;

// Pistol 1 (owned, free), pistol 2 (300 coins, level 1), rifle 1 (500, level 9).
const char* kCatalogue = R"({"$type": "GunShopData", "HideShopUntilLevel": 2, "NoCashPopupReward": 75,
  "NoScopeIcon": "none", "NoSilencerIcon": "none",
  "Guns": [
    {"Type": "PISTOL_1", "Name": "ONE", "Price": 0, "UnlockLevel": 0, "ButtonSprite": "g",
     "UpgradePrice": 100, "PriceMultiplier": 1.5, "BaseAmmo": 12, "AmmoIncrease": 2},
    {"Type": "PISTOL_2", "Name": "TWO", "Price": 300, "UnlockLevel": 1, "ButtonSprite": "g",
     "UpgradePrice": 50, "PriceMultiplier": 2, "BaseAmmo": 8, "AmmoIncrease": 1},
    {"Type": "RIFLE_1", "Name": "RIFLE", "Price": 500, "UnlockLevel": 9, "ButtonSprite": "g",
     "UpgradePrice": 80, "PriceMultiplier": 1.2, "BaseAmmo": 24, "AmmoIncrease": 4}],
  "Scopes": [{"Name": "S1", "Price": 10}, {"Name": "S2", "Price": 20}, {"Name": "S3", "Price": 30},
             {"Name": "S4", "Price": 40}],
  "Silencer": {"Name": "SIL", "Price": 25}})";

// A printf format shared by both kinds of shop button. The first %s is the object's name and the
// second the component type, so any other percent sign added to the text would have to be doubled.
const char* kButton = R"({"name": "%s", "components": [{"type": "Button"},
  {"type": "%s", "selectedFrame": "Frame", "equippedIcon": "Mark", "priceDisplay": "Price",
   "levelRequiredDisplay": "Level"}],
  "children": [{"name": "Frame", "active": false}, {"name": "Mark", "active": false},
               {"name": "Price", "active": false, "components": [{"type": "Text"}]},
               {"name": "Level", "active": false, "components": [{"type": "Text"}]}]})";

// Returns the button template for one component type, using the type as the object's name too. The
// filled-in text must stay below 1024 characters, because snprintf would cut it off and leave
// broken JSON.
std::string button(const char* type) {
    char buf[1024];
    snprintf(buf, sizeof buf, kButton, type, type);
    return buf;
}

// One model per gun type, each with four scopes and a silencer.
std::string showcase() {
    // The order of the children is relied on: a model's children 0 to 3 are scopes 1 to 4 and
    // child 4 is the silencer. The tests reach them by these positions.
    std::string s = R"({"name": "Showcase", "children": [)";
    // Six models are made although the catalogue sells three guns, because a model is addressed by
    // the number of its gun type and not by its place in the catalogue.
    for (int t = 0; t < 6; ++t) {
        s += std::string(t ? "," : "") + R"({"name": "Gun )" + std::to_string(t) +
             R"(", "active": false, "children": [{"name": "S1"}, {"name": "S2"}, {"name": "S3"},
               {"name": "S4"}, {"name": "Sil"}]})";
    }
    return s + "]}";
}

// The popup is no more than its component, since the test calls TakeCoins() directly and needs no
// button inside it.
const char* kPopup = R"({"name": "Popup", "components": [{"type": "NoCashPopup"}]})";

// A first-person gun: the scope and silencer models hidden until fitted.
const char* kFpsGun = R"({"name": "FPS %d", "components": [{"type": "FPSPlayer", "cam": "Cam",
  "arms": ".", "magazineSize": 3, "scopes": ["S1", "S2", "S3", "S4"], "silencer": "Sil",
  "scopeFOVs": [50, 45, 40, 30]}],
  "children": [{"name": "Cam", "components": [{"type": "Camera"}, {"type": "FPSCamera"}]},
               {"name": "S1", "active": false}, {"name": "S2", "active": false},
               {"name": "S3", "active": false}, {"name": "S4", "active": false},
               {"name": "Sil", "active": false}]})";

// The six first-person templates are listed in gun type order, so the index into FPSPlayerPrefabs
// is the type number. Canvas stands beside UI because the popup is expected under it, while the
// shop's own paths lead into UI. The upgradeButtonDelay of 1 is the wait that the ammunition test
// has to outlast.
const char* kMainScene = R"({"name": "Main", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Shop Camera", "active": false, "components": [{"type": "Camera"}]},
  {"name": "Shop", "components": [{"type": "GunShopManager", "shopData": "catalogue/guns",
     "gunIcon": "templates/gun", "gunAttachmentIcon": "templates/attachment",
     "sectionButtons": ["UI/Shop/Guns", "UI/Shop/Scopes", "UI/Shop/Silencer"],
     "shopButton": "UI/Map/Guns", "alertIcon": "UI/Map/Guns/Alert", "iconParent": "UI/Shop/Grid",
     "buyButton": "UI/Shop/Buy", "buyButtonBuy": "UI/Shop/Buy/Buy", "buyButtonEquip": "UI/Shop/Buy/Equip",
     "shopCamera": "Shop Camera", "gunModelsPrefab": "templates/showcase", "shootoutHPIncrease": 2,
     "noCashPopup": "templates/popup", "upgradeButton": "UI/Shop/Upgrade",
     "upgradeButtonPrice": "UI/Shop/Upgrade/Price", "upgradeButtonOffer": "UI/Shop/Upgrade/Free",
     "upgradeButtonDelay": 1, "ammoDisplay": "UI/Shop/Ammo"}]},
  {"name": "Canvas", "children": [
     {"name": "Map", "children": [{"name": "Guns", "children": [{"name": "Alert", "active": false}]}]}]},
  {"name": "UI", "children": [
     {"name": "Map", "children": [{"name": "Guns", "children": [{"name": "Alert", "active": false}]}]},
     {"name": "Shop", "children": [{"name": "Grid"}, {"name": "Guns"}, {"name": "Scopes"}, {"name": "Silencer"},
        {"name": "Ammo", "components": [{"type": "Text"}]},
        {"name": "Upgrade", "active": false, "components": [{"type": "Button"}],
         "children": [{"name": "Price", "components": [{"type": "Text"}]}, {"name": "Free", "active": false}]},
        {"name": "Buy", "active": false, "children": [{"name": "Buy", "active": false}, {"name": "Equip", "active": false}]}]}]},
  {"name": "Trigger", "components": [{"type": "ShootoutTrigger", "FPSPlayerPrefabs": [
     "templates/fps_0", "templates/fps_1", "templates/fps_2", "templates/fps_3", "templates/fps_4", "templates/fps_5"]}]}]})";

// Each test starts from an empty store. Coins and stored choices are put in place first, then
// Load() starts a new run that reads them.
class GunShopTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Services are stopped before and after each test, so none left running by one test is
        // carried into another.
        pf::services::stop_services();
        PlayerPrefs::use(nullptr);
        // Coins, owned guns and fitted parts persist between runs, so leftovers would change
        // prices paid and buttons shown in the next test.
        PlayerPrefs::delete_all();
        pf::clear_asset_cache();
        files["build.json"] = R"({"scenes": ["scenes/main.json"]})";
        files["scenes/main.json"] = kMainScene;
        files["catalogue/guns.json"] = kCatalogue;
        files["templates/gun.json"] = button("ShopGun");
        files["templates/attachment.json"] = button("ShopGunAttachment");
        files["templates/showcase.json"] = showcase();
        files["templates/popup.json"] = kPopup;
        // The signature is copied by its length of 8 bytes and followed by filler. The files need
        // to exist under the names the catalogue uses; no test looks at the picture.
        for (const char* s : {"sprites/g.png", "sprites/none.png"})
            files[s] = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
        // One first-person template per gun type. They differ in the number in their name, which
        // the %d of the format supplies.
        for (int t = 0; t < 6; ++t) {
            char buf[2048];
            snprintf(buf, sizeof buf, kFpsGun, t);
            files["templates/fps_" + std::to_string(t) + ".json"] = buf;
        }
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    }
    void TearDown() override {
        pf::services::stop_services();
        EngineTest::TearDown();
    }
    // A new run at this overall level (tutorial counter 1).
    GunShopManager& Load(int overallLevel) {
        // The level is stored before the restart, because the shop works out what is visible and
        // what is for sale when the scene starts.
        PlayerPrefs::set_int("Level", overallLevel);
        PlayerPrefs::set_int("TutorialLevel", 1);
        // The restart replaces the engine but keeps the store, which makes a second Load() in a
        // test behave like a later session. The build list belongs to the old engine, so it has to
        // be read again.
        restart_engine();
        pf::LoadContext ctx("build.json");
        EXPECT_TRUE(engine->scenes().read_build_list(ctx));
        EXPECT_TRUE(engine->scenes().load_now(0));
        engine->run_frames(2);
        EXPECT_NE(GunShopManager::instance, nullptr);
        // The reference is good for this run alone; tests that call Load() twice keep each
        // reference in its own block.
        return *GunShopManager::instance;
    }
    bool Active(const char* path) {
        pf::Object* o = world().find(path);
        return o && o->active_in_hierarchy();
    }
    // Finds a card by gun type and not by position, since types and catalogue places differ: the
    // third entry has type 4. Returns null when no card matches.
    ShopGun* GunCard(GunShopManager& shop, GunType t) {
        // An entry can be empty, so it is tested before its type is read.
        for (const auto& b : shop.GunButtons())
            if (b.get() && b.get()->Type == t) return b.get();
        return nullptr;
    }
    // The id is the position in the list, with 0 for "nothing fitted". The result is null both for
    // an id past the end and for a slot the gun cannot take; the id must not be negative.
    ShopGunAttachment* Attachment(GunShopManager& shop, int id) {
        const auto& list = shop.AttachmentButtons();
        return id < int(list.size()) ? list[size_t(id)].get() : nullptr;
    }
};

TEST_F(GunShopTest, FreshInstallOwnsAndCarriesTheFirstGunWithNothingFitted) {
    GunShopManager& shop = Load(1);
    // The first gun is marked as owned by the load itself, without a purchase.
    EXPECT_EQ(PlayerPrefs::get_int("Gun_0"), 1);
    EXPECT_EQ(shop.GunEquipped, GunType::PISTOL_1);
    EXPECT_EQ(shop.ScopeEquipped, 0);
    EXPECT_EQ(shop.SilencerEquipped, 0);
    EXPECT_EQ(GunShopManager::AmmoLevel(GunType::PISTOL_1), 0);
    // The magazine is the base of 12 plus 2 for each upgrade, and the upgrade level is still 0.
    EXPECT_EQ(shop.GetGunAmmo(), 12);
    EXPECT_EQ(shop.ShootoutHpIncrease(), 0) << "a pistol gives enemies no extra hit points";
    EXPECT_FALSE(Active("UI/Map/Guns")) << "hidden below HideShopUntilLevel 2";
}

TEST_F(GunShopTest, AStoredGunBeyondTheCatalogueOrNotOwnedFallsBackToTheFirstGun) {
    for (int stored : {9, -3, 1}) {  // beyond GunType, negative, not owned
        // Each round is a new run over the same store. Gun 1 is in the catalogue, but its
        // ownership key was never set, so it is refused just like the numbers outside the range.
        PlayerPrefs::set_int("GunEquipped", stored);
        EXPECT_EQ(Load(3).GunEquipped, GunType::PISTOL_1) << stored;
    }
}

TEST_F(GunShopTest, BuyingWithTooFewCoinsOpensThePopupAndBuysNothing) {
    // The amounts are chosen to end at nothing: 120 is too little for the gun at 300, the popup
    // adds 75 to make 195, and 105 more gives exactly 300.
    CurrencyManager::AddCoins(120);
    GunShopManager& shop = Load(3);
    shop.ShowShopScreen();
    engine->run_frames(1);
    EXPECT_EQ(StateManager::currentState, State::GunShop);
    ASSERT_EQ(shop.GunButtons().size(), 3u);
    EXPECT_TRUE(GunCard(shop, GunType::PISTOL_1)->IsEquipped());

    // The rifle is above the level: "LEVEL 9" and no buy button.
    EXPECT_EQ(GunCard(shop, GunType::RIFLE_1)->levelRequiredDisplay->text, "LEVEL 9");
    // Level 3 is below the required 9, so selecting the rifle must not bring up the buy button,
    // whatever the balance.
    GunCard(shop, GunType::RIFLE_1)->Selected(false);
    EXPECT_FALSE(Active("UI/Shop/Buy"));

    GunCard(shop, GunType::PISTOL_2)->Selected(false);
    EXPECT_EQ(GunCard(shop, GunType::PISTOL_2)->priceDisplay->text, "300");
    EXPECT_TRUE(Active("UI/Shop/Buy/Buy"));
    // The button acts on the card selected last, which is pistol 2 and not the rifle.
    shop.BuyButtonPressed();
    // A refused purchase must leave the balance, the ownership key and the equipped gun as they
    // were.
    EXPECT_EQ(CurrencyManager::Coins(), 120);
    EXPECT_EQ(PlayerPrefs::get_int("Gun_1"), 0);
    EXPECT_EQ(shop.GunEquipped, GunType::PISTOL_1);
    ASSERT_NE(shop.Popup(), nullptr);
    EXPECT_EQ(shop.Popup()->parent(), world().find("Canvas")) << "the popup opens under Canvas";
    EXPECT_TRUE(Active("UI/Shop/Buy/Buy")) << "the selection is redrawn";

    // The popup's offer grants its coins at once and closes it.
    shop.Popup()->get_component<NoCashPopup>()->TakeCoins();
    // The coins are there before another frame has run: 120 + 75 = 195.
    EXPECT_EQ(CurrencyManager::Coins(), 195);
    // The popup is gone one frame after the coins are granted, so closing is checked after that
    // frame.
    engine->run_frames(1);
    EXPECT_EQ(shop.Popup(), nullptr);

    CurrencyManager::AddCoins(105);
    // Pistol 2 is still selected from before the popup, so the second press buys it without a new
    // selection.
    shop.BuyButtonPressed();
    EXPECT_EQ(CurrencyManager::Coins(), 0) << "spending the whole balance succeeds";
    EXPECT_EQ(PlayerPrefs::get_int("Gun_1"), 1);
    // Buying also equips: the new gun is stored as the carried one in the same press.
    EXPECT_EQ(PlayerPrefs::get_int("GunEquipped"), 1);
    EXPECT_EQ(PlayerPrefs::get_int("GunsUnlocked"), 1);
    EXPECT_TRUE(GunCard(shop, GunType::PISTOL_2)->IsEquipped());
    EXPECT_FALSE(GunCard(shop, GunType::PISTOL_1)->IsEquipped());

    // Back to the first gun: owned, so equipping costs nothing.
    GunCard(shop, GunType::PISTOL_1)->Selected(false);
    EXPECT_TRUE(Active("UI/Shop/Buy/Equip"));
    shop.BuyButtonPressed();
    EXPECT_EQ(shop.GunEquipped, GunType::PISTOL_1);
    // The counter follows purchases, so changing back to a gun already owned leaves it at 1.
    EXPECT_EQ(PlayerPrefs::get_int("GunsUnlocked"), 1);
}

TEST_F(GunShopTest, AmmunitionUpgradesGrowGeometricallyAndTurnFreeWhenCoinsRunOut) {
    // The sum is exactly the first three prices, so the balance is empty when the fourth upgrade
    // comes up.
    CurrencyManager::AddCoins(100 + 150 + 225);
    GunShopManager& shop = Load(3);
    shop.ShowShopScreen();
    engine->run_frames(1);
    EXPECT_TRUE(Active("UI/Shop/Upgrade"));
    auto* price = world().find("UI/Shop/Upgrade/Price")->get_component<pf::ui::Text>();
    auto* ammo = world().find("UI/Shop/Ammo")->get_component<pf::ui::Text>();
    // The price is 100 * 1.5 to the power of the level, with the fraction dropped: 337.5 gives 337
    // and 506.25 gives 506. It grows from the unrounded value, since one and a half times 337
    // would be 505.5 and give 505.
    const int series[] = {100, 150, 225, 337, 506};
    for (int i = 0; i < 3; ++i) {
        // The price is read before the purchase, because UpgradeAmmo() raises the level and with
        // it the next price.
        EXPECT_EQ(shop.UpgradePrice(), series[i]) << i;
        EXPECT_EQ(price->text, std::to_string(series[i]));
        shop.UpgradeAmmo();
    }
    EXPECT_EQ(CurrencyManager::Coins(), 0);
    // The key ends in the gun type number, so each gun keeps its own upgrade level.
    EXPECT_EQ(PlayerPrefs::get_int("Gun_AmmoLevel_0"), 3);
    EXPECT_EQ(shop.GetGunAmmo(), 18) << "12 rounds and three upgrades of 2";
    EXPECT_EQ(ammo->text, "18");
    EXPECT_EQ(shop.UpgradePrice(), 337);

    // Too few coins: disabled for the delay, then offered free, and it grants at once.
    auto* b = world().find("UI/Shop/Upgrade")->get_component<pf::ui::Button>();
    // The button locks as soon as the balance no longer covers the next price of 337.
    EXPECT_FALSE(b->interactable);
    // This call goes to the manager directly, past the locked button, and still must not upgrade
    // anything while the offer is pending.
    shop.UpgradeAmmo();
    EXPECT_EQ(PlayerPrefs::get_int("Gun_AmmoLevel_0"), 3) << "not yet offered";
    // Just longer than the scene's upgradeButtonDelay of 1.
    engine->run_seconds(1.2);
    EXPECT_TRUE(b->interactable);
    EXPECT_TRUE(shop.UpgradeOffered());
    EXPECT_TRUE(Active("UI/Shop/Upgrade/Free"));
    EXPECT_FALSE(Active("UI/Shop/Upgrade/Price"));
    // The same call now takes the free offer: the level goes from 3 to 4 with a balance of zero,
    // and the price moves on to 506 as after a paid upgrade.
    shop.UpgradeAmmo();
    EXPECT_EQ(PlayerPrefs::get_int("Gun_AmmoLevel_0"), 4);
    EXPECT_EQ(shop.UpgradePrice(), 506);
    EXPECT_EQ(CurrencyManager::Coins(), 0);
}

TEST_F(GunShopTest, APistolTakesScopesTwoAndThreeOnly) {
    GunShopManager& shop = Load(3);
    shop.ShowShopScreen();
    shop.ShowScopes();
    EXPECT_EQ(shop.Section(), 2);
    // Five slots: "no scope" and the four of the catalogue. Scopes that do not suit the gun leave
    // an empty slot instead of being dropped, so a slot's index stays equal to the scope's id.
    ASSERT_EQ(shop.AttachmentButtons().size(), 5u);
    EXPECT_NE(Attachment(shop, 0), nullptr);
    EXPECT_EQ(Attachment(shop, 1), nullptr);
    EXPECT_NE(Attachment(shop, 2), nullptr);
    EXPECT_NE(Attachment(shop, 3), nullptr);
    EXPECT_EQ(Attachment(shop, 4), nullptr);
    // Nothing has been fitted yet, so the "no scope" slot is the equipped one.
    EXPECT_TRUE(Attachment(shop, 0)->IsEquipped());
    EXPECT_TRUE(Active("UI/Shop/Guns")) << "the guns button is the way back";
}

TEST_F(GunShopTest, StoredChoicesHoldAcrossASceneLoadAndTheSilencerIsOwnedOnlyWhileFitted) {
    // Pays for exactly scope 3 at 30 and the silencer at 25.
    CurrencyManager::AddCoins(30 + 25);
    {
        // The block ends this reference before the second Load() replaces the engine it belongs
        // to.
        GunShopManager& shop = Load(3);
        shop.ShowShopScreen();
        shop.ShowScopes();
        Attachment(shop, 3)->Selected(false);
        EXPECT_TRUE(Active("UI/Shop/Buy/Buy"));
        EXPECT_FALSE(Active("UI/Shop/Scopes")) << "fit or go back before switching sections";
        shop.BuyButtonPressed();
        // Owning a scope and having it fitted are stored under separate keys, so a bought scope
        // can stay owned while another is in use.
        EXPECT_EQ(PlayerPrefs::get_int("Gun_0_Scope.3"), 1);
        EXPECT_EQ(PlayerPrefs::get_int("Gun_0_ScopeEquipped"), 3);
        EXPECT_EQ(PlayerPrefs::get_int("ScopesUnlocked"), 1);
        // Id 0 means no scope and has no model, so scope 3 is the model's child 2.
        EXPECT_TRUE(shop.Showcase()->child(0)->child(2)->active_self()) << "scope 3 on the model";
        shop.ShowSilencer();
        // The silencer section has two slots, 0 for none and 1 for the silencer.
        Attachment(shop, 1)->Selected(false);
        shop.BuyButtonPressed();
        EXPECT_EQ(PlayerPrefs::get_int("Gun_0_SilencerEquipped"), 1);
        EXPECT_EQ(CurrencyManager::Coins(), 0);
        // Child 4 of the model is the silencer, after the four scopes.
        EXPECT_TRUE(shop.Showcase()->child(0)->child(4)->active_self());
    }
    {
        // A second run over the same store: the fitted parts must come back without being paid for
        // again.
        GunShopManager& shop = Load(3);
        EXPECT_EQ(shop.ScopeEquipped, 3);
        EXPECT_EQ(shop.SilencerEquipped, 1);
        EXPECT_EQ(CurrencyManager::Coins(), 0);
        shop.ShowShopScreen();
        shop.ShowSilencer();
        // The silencer has no ownership key of its own among those checked here; it counts as
        // unlocked because it is the part stored as fitted.
        EXPECT_TRUE(Attachment(shop, 1)->IsUnlocked);
        // Fitting "NO SILENCER" gives it up: the next showing must buy it again.
        Attachment(shop, 0)->Selected(false);
        // Taking the silencer off needs no coins, which matters because the balance is zero at
        // this point.
        shop.BuyButtonPressed();
        EXPECT_EQ(PlayerPrefs::get_int("Gun_0_SilencerEquipped"), 0);
        EXPECT_TRUE(Attachment(shop, 1)->IsUnlocked) << "re-fitted free within this showing";
        // Going to another section and back builds the silencer buttons again. They are then
        // judged by the stored value, which is now 0, so the silencer is locked.
        shop.ShowScopes();
        shop.ShowSilencer();
        EXPECT_FALSE(Attachment(shop, 1)->IsUnlocked);
        shop.CloseShopScreen();
        EXPECT_EQ(StateManager::currentState, State::LevelMap);
        // The model is checked one frame after closing, when its removal has taken effect.
        engine->run_frames(1);
        EXPECT_EQ(shop.Showcase(), nullptr);
    }
}

TEST_F(GunShopTest, TheShootoutCarriesTheEquippedGunWithItsMagazineScopeAndSilencer) {
    // The rifle's whole setup is written straight into the store. It is owned and carried at level
    // 3 although its unlock level is 9, so that level limits buying and not the use of a gun
    // already owned.
    PlayerPrefs::set_int("Gun_4", 1);
    PlayerPrefs::set_int("GunEquipped", 4);
    PlayerPrefs::set_int("Gun_AmmoLevel_4", 2);
    PlayerPrefs::set_int("Gun_4_ScopeEquipped", 2);
    PlayerPrefs::set_int("Gun_4_SilencerEquipped", 1);
    GunShopManager& shop = Load(3);
    EXPECT_EQ(shop.GunEquipped, GunType::RIFLE_1);
    // The scene's shootoutHPIncrease of 2 applies to the rifle, where the pistol of the first test
    // gave 0.
    EXPECT_EQ(shop.ShootoutHpIncrease(), 2);
    // The trigger's own answer has to agree with the shop's, because it decides which template is
    // used.
    EXPECT_EQ(ShootoutTrigger::EquippedGun(&world()), 4);
    auto* trigger = world().find("Trigger")->get_component<ShootoutTrigger>();
    const pf::Template* t = trigger->PlayerTemplateFor(4);
    ASSERT_NE(t, nullptr);
    // The pointers are compared, so it must be the very template at index 4 and not another one
    // that looks alike.
    EXPECT_EQ(t, trigger->FPSPlayerPrefabs[4].get());

    pf::Object* made = pf::instantiate(world(), *t);
    ASSERT_NE(made, nullptr);
    // The player takes over magazine, scope and silencer while starting, so frames have to run
    // before its values are read.
    engine->run_frames(2);
    auto* p = made->get_component<FPSPlayer>();
    ASSERT_TRUE(p->Initialized());
    // Base 24 plus two upgrades of 4 gives 32 rounds.
    EXPECT_EQ(p->AmmoCapacity(), 24 + 2 * 4) << "the shop's magazine, not the template's 3";
    EXPECT_EQ(p->ScopeID(), 2);
    // The template hides its scope models, so S2 being active and S1 not shows that just the
    // fitted one was switched on.
    EXPECT_TRUE(made->find("S2")->active_self());
    EXPECT_FALSE(made->find("S1")->active_self());
    EXPECT_TRUE(p->UsingSilencer());
    EXPECT_TRUE(made->find("Sil")->active_self());
    // The scopeFOVs list starts with scope 1, so scope 2 reads the second entry, 45.
    EXPECT_FLOAT_EQ(made->find("Cam")->get_component<FPSCamera>()->FOV, 45) << "scope 2 zooms in";
}

}  // namespace
