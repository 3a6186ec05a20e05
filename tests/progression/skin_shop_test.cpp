// The skin shop through real scene loads: a fresh install, a stored choice beyond the catalogue,
// the level gate on taking a skin (coins never buy one), taking and wearing, the new-item marker
// across a scene load, and the new-skin screen of the win screen with two skins at one level.
#include <string>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "framework/currency_manager.h"
#include "framework/state_manager.h"
#include "platform/content/asset_cache.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/services/analytics.h"
#include "platform/services/recording_analytics.h"
#include "platform/services/services.h"
#include "platform/store/player_prefs.h"
#include "platform/ui/text.h"
#include "progression/shop_skin.h"
#include "progression/skin_shop_manager.h"

namespace {

using pf::PlayerPrefs;
using Tarsel::State;
using Tarsel::StateManager;

// One triangle serves all four mesh files, so the skins' meshes differ by path alone; a test that
// wants to know which mesh is worn compares the mesh name, such as "meshes/d".
const char* kMesh = R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2]})";

// Skins 0 (level 0), 1 (level 3), 2 and 3 (both level 5).
const char* kCatalogue = R"({"$type": "SkinShopData", "HideShopUntilLevel": 2, "skins": [
  {"Mesh": "meshes/a", "Material": "materials/a", "UseSunglasses": true, "UnlockLevel": 0},
  {"Mesh": "meshes/b", "Material": "materials/b", "UseSunglasses": false, "UnlockLevel": 3},
  {"Mesh": "meshes/c", "Material": "materials/c", "UseSunglasses": true, "UnlockLevel": 5},
  {"Mesh": "meshes/d", "Material": "materials/d", "UseSunglasses": false, "UnlockLevel": 5}]})";

// ShopSkin names its parts by child, so a renamed child must be renamed in the component entry
// too. All four children start inactive: one that is seen active was switched on by the shop.
const char* kCard = R"({"name": "Card", "components": [{"type": "Button"},
  {"type": "ShopSkin", "selectedFrame": "Frame", "equippedIcon": "Worn", "offerIcon": "Offer",
   "levelRequiredDisplay": "Level", "skinModelPrefab": "templates/stage"}],
  "children": [{"name": "Frame", "active": false}, {"name": "Worn", "active": false},
               {"name": "Offer", "active": false},
               {"name": "Level", "active": false, "components": [{"type": "Text"}]}]})";

// Body and Sleeve share materials/suit while Head has its own material, which lets the preview
// test tell a replaced suit from an untouched head. The same template serves as the portrait stage
// of a card and as the large preview.
const char* kModel =
    R"({"name": "Stage", "components": [{"type": "SkinModel", "sunglasses": "Body/Glasses"}],
  "children": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule", "materials": ["materials/suit"]}],
                "children": [{"name": "Glasses"}]},
               {"name": "Sleeve", "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer", "materials": ["materials/suit"]}]},
               {"name": "Head", "components": [{"type": "MeshFilter", "mesh": "sphere"}, {"type": "MeshRenderer", "materials": ["materials/head"]}]},
               {"name": "Camera", "components": [{"type": "Camera"}]}]})";

// The paths in the SkinShopManager entry and those given to Active() must both match this tree.
// Starting states matter as well: Alert, Buy, Take, Wear and New Skin begin inactive, while Win
// and Main Camera begin active, so a change in either direction is the manager's doing.
const char* kMainScene = R"({"name": "Main", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Shop Camera", "active": false, "components": [{"type": "Camera"}]},
  {"name": "Shop", "components": [{"type": "SkinShopManager", "shopData": "catalogue/skins",
     "skinIcon": "templates/card", "iconParent": "UI/Shop/Grid", "shopCamera": "Shop Camera",
     "lockedMaterial": "materials/locked", "previewModelPrefab": "templates/stage",
     "newSkinScreen": "UI/New Skin", "winScreen": "UI/Win", "shopButton": "UI/Map/Skins",
     "alertIcon": "UI/Map/Skins/Alert", "buyButton": "UI/Shop/Buy", "buyButtonUnlock": "UI/Shop/Buy/Take",
     "buyButtonEquip": "UI/Shop/Buy/Wear"}]},
  {"name": "UI", "children": [
     {"name": "Map", "children": [{"name": "Skins", "children": [{"name": "Alert", "active": false}]}]},
     {"name": "Shop", "children": [{"name": "Grid"},
        {"name": "Buy", "active": false, "children": [{"name": "Take", "active": false}, {"name": "Wear", "active": false}]}]},
     {"name": "Win"},
     {"name": "New Skin", "active": false}]}]})";

// Progress lives in PlayerPrefs and content in the files map. Both outlast a Load within one test,
// which is how a test plays several runs in a row, but SetUp wipes the store so that no progress
// leaks into the next test.
class SkinShopTest : public pf::testing::EngineTest {
protected:
    // The base SetUp comes first because the steps after it use its engine and files map.
    // Services, store and asset cache are shared by the whole process, so each is reset here; an
    // asset cached by an earlier test could otherwise hide the content written below.
    void SetUp() override {
        EngineTest::SetUp();
        pf::services::stop_services();
        PlayerPrefs::use(nullptr);
        PlayerPrefs::delete_all();
        pf::clear_asset_cache();
        files["build.json"] = R"({"scenes": ["scenes/main.json"]})";
        files["scenes/main.json"] = kMainScene;
        files["catalogue/skins.json"] = kCatalogue;
        files["templates/card.json"] = kCard;
        files["templates/stage.json"] = kModel;
        // All four skin materials carry the colour #102030. The preview test relies on it to
        // recognise a skin material, so a change here must be made there as well.
        for (const char* m : {"a", "b", "c", "d"}) {
            files[std::string("meshes/") + m + ".json"] = kMesh;
            files[std::string("materials/") + m + ".json"] =
                R"({"shader": "lit", "color": "#102030"})";
        }
        // These three name no colour, so they can be told apart from the #102030 of the skins.
        for (const char* m : {"locked", "suit", "head"})
            files[std::string("materials/") + m + ".json"] = R"({"shader": "lit"})";
        files["shaders/lit.vert"] = files["shaders/lit.frag"] = "void main() {}";
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    }
    void TearDown() override {
        pf::services::stop_services();
        EngineTest::TearDown();
    }
    // A new run at this overall level (tutorial counter 1).
    SkinShopManager& Load(int overallLevel) {
        // The counters are stored before the restart because an engine reads them once. With the
        // tutorial counter at 1, the Level value alone is the overall level.
        PlayerPrefs::set_int("Level", overallLevel);
        PlayerPrefs::set_int("TutorialLevel", 1);
        // The restart replaces the engine and its world, so a test takes a new manager reference
        // from each Load and uses no object from the run before.
        restart_engine();
        pf::LoadContext ctx("build.json");
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in a
        // function returning void.
        EXPECT_TRUE(engine->scenes().read_build_list(ctx));
        EXPECT_TRUE(engine->scenes().load_now(0));
        engine->run_frames(2);
        EXPECT_NE(SkinShopManager::instance, nullptr);
        return *SkinShopManager::instance;
    }
    // An object counts as active only if its parents are too. A path that does not exist also
    // gives false, so a misspelt path reads as hidden.
    bool Active(const char* path) {
        pf::Object* o = world().find(path);
        return o && o->active_in_hierarchy();
    }
    // Looks a button up by skin ID and not by position. The pointer is tested before the ID is
    // read, because an entry may refer to a button that is gone; an unknown ID gives null.
    ShopSkin* Card(SkinShopManager& shop, int id) {
        for (const auto& b : shop.Buttons())
            if (b.get() && b.get()->ID == id) return b.get();
        return nullptr;
    }
};

TEST_F(SkinShopTest, FreshInstallOwnsAndWearsSkinZeroAndHidesTheShopBelowItsLevel) {
    SkinShopManager& shop = Load(1);
    EXPECT_EQ(PlayerPrefs::get_int("Skin_0"), 1);
    EXPECT_EQ(shop.EquippedSkin(), 0);
    EXPECT_TRUE(shop.GetEquippedSkin().UseSunglasses);
    EXPECT_FALSE(Active("UI/Map/Skins")) << "hidden below HideShopUntilLevel 2";
    // Level 2 equals HideShopUntilLevel, and the button shows: the limit itself already belongs to
    // the visible side.
    Load(2);
    EXPECT_TRUE(Active("UI/Map/Skins"));
}

TEST_F(SkinShopTest, AStoredChoiceThatIsNotAnOwnedSkinOfTheCatalogueWearsSkinZero) {
    for (int stored : {7, -1, 2}) {  // beyond the catalogue, negative, not owned
        // Stored before Load, so that the new run finds it at start. Skin 2 is a valid index, but
        // Skin_2 was never set, so being in the catalogue is not enough to be worn.
        PlayerPrefs::set_int("SkinEquipped", stored);
        SkinShopManager& shop = Load(3);
        EXPECT_EQ(shop.EquippedSkin(), 0) << stored;
        // Only skin 0 has unlock level 0, so this checks that the data handed out belongs to the
        // fallback skin and not just that the index was corrected.
        EXPECT_EQ(shop.GetEquippedSkin().UnlockLevel, 0);
    }
}

// Level 4 splits the catalogue in three: skin 0 is owned, skin 1 (level 3) can be taken, and skins
// 2 and 3 (level 5) are still locked.
TEST_F(SkinShopTest, OnlyTheLevelGatesASkinCoinsNeverBuyOne) {
    PlayerPrefs::set_int("Coins", 0);
    SkinShopManager& shop = Load(4);
    shop.ShowShopScreen();
    engine->run_frames(1);
    EXPECT_EQ(StateManager::currentState, State::SkinShop);
    ASSERT_EQ(shop.Buttons().size(), 4u);
    EXPECT_TRUE(Card(shop, 0)->IsEquipped());
    EXPECT_TRUE(Card(shop, 0)->IsSelected());
    EXPECT_NE(Card(shop, 0)->PortraitStage(), nullptr) << "every button has its portrait stage";

    // Skin 2 unlocks at level 5: "LEVEL 5", no take button, and a stray take gets nothing.
    auto* text =
        world().find("UI/Shop/Grid")->child(2)->find("Level")->get_component<pf::ui::Text>();
    // The label was reached through the third child of the grid, so the buttons have to be created
    // in catalogue order.
    EXPECT_EQ(text->text, "LEVEL 5");
    Card(shop, 2)->Selected(false);
    EXPECT_EQ(shop.SelectedSkin(), 2);
    EXPECT_FALSE(Card(shop, 0)->IsSelected()) << "the old selection's frame is cleared";
    EXPECT_FALSE(Active("UI/Shop/Buy"));
    // Called directly although its button is hidden: the level check has to sit in the method
    // itself, not only in what the screen shows. A refused take changes neither ownership nor the
    // worn skin.
    shop.BuyOrEquipSkin();
    EXPECT_EQ(PlayerPrefs::get_int("Skin_2"), 0);
    EXPECT_EQ(shop.EquippedSkin(), 0);

    // Skin 1 (level 3) is taken with no coins at all, and worn at once.
    Card(shop, 1)->Selected(false);
    EXPECT_TRUE(Active("UI/Shop/Buy/Take"));
    EXPECT_FALSE(Active("UI/Shop/Buy/Wear"));
    // One method serves both buttons. A skin that is not owned but whose level is reached is
    // stored as owned, counted and worn; an owned one is only worn.
    shop.BuyOrEquipSkin();
    EXPECT_EQ(PlayerPrefs::get_int("Skin_1"), 1);
    EXPECT_EQ(PlayerPrefs::get_int("SkinEquipped"), 1);
    EXPECT_EQ(PlayerPrefs::get_int("SkinsUnlocked"), 1);
    EXPECT_EQ(Tarsel::CurrencyManager::Coins(), 0);
    EXPECT_TRUE(Card(shop, 1)->IsEquipped());
    EXPECT_FALSE(Card(shop, 0)->IsEquipped());
    // A skin that is owned and worn leaves nothing to do, so the whole Buy object goes and not
    // just one of its two labels.
    EXPECT_FALSE(Active("UI/Shop/Buy"));

    // Back to skin 0: owned, so the wear button, and no second unlock counted.
    Card(shop, 0)->Selected(false);
    EXPECT_TRUE(Active("UI/Shop/Buy/Wear"));
    shop.BuyOrEquipSkin();
    EXPECT_EQ(shop.EquippedSkin(), 0);
    // SkinsUnlocked counts takings, not changes of clothes: still 1 after the second call.
    EXPECT_EQ(PlayerPrefs::get_int("SkinsUnlocked"), 1);

    shop.CloseShopScreen();
    // The frame gives destroyed buttons time to leave the grid before its children are counted.
    engine->run_frames(1);
    EXPECT_EQ(StateManager::currentState, State::LevelMap);
    EXPECT_EQ(world().find("UI/Shop/Grid")->child_count(), 0) << "buttons and stages are gone";
    EXPECT_EQ(shop.PreviewModel(), nullptr);

    // The choice survives a restart.
    EXPECT_EQ(Load(4).EquippedSkin(), 0);
    // Ownership and the worn choice are stored under separate keys, so wearing skin 0 again does
    // not give up skin 1.
    EXPECT_EQ(PlayerPrefs::get_int("Skin_1"), 1);
}

// Skin 3 is unlocked at level 5 but never taken here: selecting it is enough to dress the preview.
TEST_F(SkinShopTest, ThePreviewWearsTheSelectedSkinOnItsBodyAndSuitButNotTheHead) {
    SkinShopManager& shop = Load(5);
    shop.ShowShopScreen();
    Card(shop, 3)->Selected(false);
    pf::Object* preview = shop.PreviewModel();
    ASSERT_NE(preview, nullptr);
    auto* body = preview->find("Body")->get_component<pf::SkinnedMeshRenderer>();
    EXPECT_EQ(body->sharedMesh->name, "meshes/d");
    const glm::vec4 suit = body->draw_materials().front()->color();
    // The red part of #102030 is 0x10, so 16 / 255, about 0.063, is expected; the tolerance covers
    // rounding.
    EXPECT_NEAR(suit.r, 0x10 / 255.0f, 1e-4f);
    // Sleeve is a plain mesh and not the skinned body. It changes because it shares the body's
    // suit material in the template.
    EXPECT_EQ(preview->find("Sleeve")
                  ->get_component<pf::MeshRenderer>()
                  ->draw_materials()
                  .front()
                  ->color(),
              suit);
    EXPECT_NE(
        preview->find("Head")->get_component<pf::MeshRenderer>()->draw_materials().front()->color(),
        suit);
    // Glasses starts active in the template, so its own flag being off means the skin's
    // UseSunglasses was applied.
    EXPECT_FALSE(preview->find("Body/Glasses")->active_self()) << "skin 3 has no sunglasses";
}

TEST_F(SkinShopTest, TheNewItemMarkerShowsFromTheUnlockLevelUntilTheShopOpens) {
    Load(3);
    EXPECT_TRUE(Active("UI/Map/Skins/Alert"));
    EXPECT_EQ(PlayerPrefs::get_int("SkinAlertActive"), 1);
    // Next scene load: still marked.
    SkinShopManager& shop = Load(4);
    // No skin has unlock level 4, so the marker is seen here away from the level that raised it;
    // it has to outlast the load.
    EXPECT_TRUE(Active("UI/Map/Skins/Alert"));
    shop.ShowShopScreen();
    // No frame runs in between: opening the shop clears the icon and the stored flag within the
    // call. Were the flag left at 1, the marker could return on the next load.
    EXPECT_FALSE(Active("UI/Map/Skins/Alert"));
    EXPECT_EQ(PlayerPrefs::get_int("SkinAlertActive"), 0);
}

TEST_F(SkinShopTest, WinningBeforeTwoSkinsUnlockShowsTheFirstAndTakingItWearsItNextLevel) {
    SkinShopManager& shop = Load(4);  // the next level is 5
    // The check looks one level ahead: 4 + 1 = 5 matches skins 2 and 3, and catalogue order
    // decides. True means that the new-skin screen has taken the place of the win screen and the
    // main camera.
    EXPECT_TRUE(shop.CheckForSkinUnlock());
    EXPECT_TRUE(Active("UI/New Skin"));
    EXPECT_FALSE(Active("UI/Win"));
    EXPECT_FALSE(Active("Main Camera"));
    EXPECT_EQ(shop.SelectedSkin(), 2) << "the first of the two level-5 skins";
    // Taking works here while the overall level is still 4, although the shop refuses the same
    // skin at that level. Only the skin on show is taken, so the counter rises by one and skin 3
    // stays unowned.
    shop.TakeNewSkin();
    EXPECT_FALSE(Active("UI/New Skin"));
    EXPECT_TRUE(Active("UI/Win"));
    EXPECT_TRUE(Active("Main Camera"));
    EXPECT_EQ(PlayerPrefs::get_int("Skin_2"), 1);
    EXPECT_EQ(PlayerPrefs::get_int("SkinsUnlocked"), 1);
    // Saved at once: the next run wears it.
    EXPECT_EQ(Load(5).EquippedSkin(), 2);

    // No skin unlocks at level 6; and an owned skin is no news.
    EXPECT_FALSE(Load(5).CheckForSkinUnlock());
    // From level 5 the check looks at level 6, finds nothing and leaves the screen shut.
    EXPECT_FALSE(Active("UI/New Skin"));
}

TEST_F(SkinShopTest, ClosingTheNewSkinScreenWithoutTakingLeavesItToTheShop) {
    // From level 2 the next level is 3, so skin 1 is the one on offer.
    SkinShopManager& shop = Load(2);
    ASSERT_TRUE(shop.CheckForSkinUnlock());
    shop.CloseNewSkinScreen();
    shop.CloseNewSkinScreen();  // a second press changes nothing
    // Closing stores nothing: skin 1 stays unowned and uncounted, and the preview is removed along
    // with the screen.
    EXPECT_EQ(PlayerPrefs::get_int("Skin_1"), 0);
    EXPECT_EQ(shop.EquippedSkin(), 0);
    EXPECT_EQ(shop.PreviewModel(), nullptr);
    EXPECT_EQ(PlayerPrefs::get_int("SkinsUnlocked"), 0);
}

}  // namespace
