// The screens around the levels: coin icons that pay once, the level map's pages and badges,
// the loading screen once per start, the fail screen's buttons, the looping fill, and their
// authoring errors.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "flow/background_scene_loader.h"
#include "flow/exploding_icon.h"
#include "flow/game_manager.h"
#include "flow/level_icon.h"
#include "flow/level_map.h"
#include "flow/loading_screen_manager.h"
#include "flow/missions_scene_manager.h"
#include "flow/tweening_icon.h"
#include "framework/currency_manager.h"
#include "platform/content/asset_cache.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using pf::PlayerPrefs;

// One canvas carries the screens under test, and each test loads it and looks at its own part.
// Tests that need another level or a fresh start write the preferences first, then restart the
// engine and read the build list again.
class ScreensTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // These resets reach state behind static calls, which outlives a single test. Tests that
        // restart the engine rely on the preferences staying as they are from here on.
        PlayerPrefs::use(nullptr);
        PlayerPrefs::delete_all();
        pf::Time::set_time_scale(1);
        pf::clear_asset_cache();
        files["levels/plain.json"] = R"({"name": "p", "components": [{"type": "LevelSettings"}]})";
        files["levels/boss.json"] =
            R"({"name": "b", "components": [{"type": "LevelSettings", "LevelType": "BOSS"}]})";
        // Overall levels: 1 plain tutorial, then plain, boss, plain, ... (boss every other).
        files["catalogue/level_data.json"] = R"({"$type": "LevelData",
            "tutorialLevels": ["levels/plain"], "levels": ["levels/plain", "levels/boss"],
            "HideMissionsUntilLevel": 4})";
        files["catalogue/game_settings.json"] =
            R"({"$type": "GameSettings", "LoadingScreenTime": 2, "ShowReviewPromptOnLevel": 3})";
        // The icon names its parts relative to itself, so the ten copies made from this template
        // can use the same child names. The badge has a child image of its own, to show that
        // dimming reaches below the badge.
        files["templates/icon.json"] = R"({"name": "Icon", "components": [{"type": "RectTransform"},
            {"type": "LevelIcon", "upcoming": "U", "current": "C", "completed": "D", "boss": "B",
             "levelNumber": "N"}],
          "children": [
            {"name": "U", "components": [{"type": "RectTransform"}]},
            {"name": "C", "components": [{"type": "RectTransform"}]},
            {"name": "D", "components": [{"type": "RectTransform"}]},
            {"name": "N", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
            {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image"}],
             "children": [{"name": "Mark", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})";
        std::string icons, paths;
        // Builds two lists in the same order: the icon objects and the paths by which the map
        // refers to them. The order matters, because the map gives entry i the page's first level
        // plus i.
        for (int i = 0; i < 10; ++i) {
            icons += std::string(i ? "," : "") + R"({"template": "templates/icon", "name": "I)" +
                     std::to_string(i) + "\"}";
            paths += std::string(i ? "," : "") + "\"Canvas/Map/I" + std::to_string(i) + "\"";
        }
        files["build.json"] = R"({"scenes": ["scenes/main.json"]})";
        // The fail screen and the mission alert start inactive, so their state in a test comes
        // from the code that shows them. The target of the coin icons stands at (200, 300), away
        // from the canvas centre, which gives an icon some way to fly. TweenColor is disabled so
        // that the fade does not run before the bar is full.
        files["scenes/main.json"] = R"({"name": "Main", "objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
             {"type": "GameManager", "levelData": "catalogue/level_data"}],
           "children": [
             {"name": "Map", "components": [{"type": "RectTransform"},
                {"type": "LevelMap", "levelData": "catalogue/level_data", "icons": [)" +
                                    paths + R"(]}], "children": [)" + icons + R"(]},
             {"name": "Coins", "components": [{"type": "RectTransform", "anchoredPosition": [200, 300]}],
              "children": [{"name": "Coin", "components": [{"type": "RectTransform"}]}]},
             {"name": "Fail", "active": false, "components": [{"type": "RectTransform"},
                {"type": "FailScreenButtons", "skipButton": "Canvas/Fail/Skip",
                 "retryButton": "Canvas/Fail/Retry", "nextButton": "Canvas/Fail/Next"}],
              "children": [{"name": "Skip", "components": [{"type": "RectTransform"}]},
                           {"name": "Retry", "components": [{"type": "RectTransform"}]},
                           {"name": "Next", "components": [{"type": "RectTransform"}]}]},
             {"name": "Missions", "components": [{"type": "RectTransform"},
                {"type": "MissionTutorialManager", "levelData": "catalogue/level_data",
                 "missionsButton": "Canvas/Missions", "alertIcon": "Canvas/Missions/Alert"}],
              "children": [{"name": "Alert", "active": false, "components": [{"type": "RectTransform"}]}]},
             {"name": "Spinner", "components": [{"type": "RectTransform"},
                {"type": "Image", "imageType": "Filled"},
                {"type": "TweenFillAmount", "duration": 2, "delay": 1}]},
             {"name": "Loading", "components": [{"type": "RectTransform"},
                {"type": "LoadingScreenManager", "gameSettings": "catalogue/game_settings",
                 "progressBar": "Canvas/Loading/Bar", "disableDelay": 0.5}],
              "children": [{"name": "Bar", "components": [{"type": "RectTransform"},
                 {"type": "Image", "imageType": "Filled"}, {"type": "TweenColor", "enabled": false}]}]}]}]})";
        // Both coin icons look for their target by the object name Coins, so renaming that object
        // in the scene above would break the flights.
        files["templates/exploding.json"] = R"({"name": "Coin Icon", "components": [
            {"type": "RectTransform"}, {"type": "ExplodingIcon", "targetName": "Coins",
             "tweenSpeed": 900, "explodeMaxDistance": 50, "explodeSpeed": 4, "delayBeforeTween": 0.1}]})";
        files["templates/tweening.json"] = R"({"name": "Coin Icon", "components": [
            {"type": "RectTransform"}, {"type": "TweeningIcon", "targetName": "Coins", "tweenSpeed": 2}]})";
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    }
    // A failed ASSERT in here returns only from this helper. The calling test goes on and fails at
    // its next lookup.
    void Load() {
        ASSERT_TRUE(engine->scenes().load_now(0));
        engine->run_frames(2);
    }
    pf::Object& Find(const std::string& path) {
        pf::Object* o = world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Returns null when the template cannot be loaded. The icon is placed under the canvas, in the
    // same tree as the target it flies to.
    pf::Object* Spawn(const char* name) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        pf::InstantiateOptions options;
        options.parent = &Find("Canvas").transform();
        return t ? pf::instantiate(world(), *t, options) : nullptr;
    }
};

// The cases sit on both sides of a page change: overall level 10 is the last on the page that
// starts at 1, level 11 opens the next page, and level 25 lies in the middle of the page that
// starts at 21.
TEST_F(ScreensTest, TheMapShowsThePageOfTheCurrentLevelWithBossBadges) {
    // Overall level = TutorialLevel + Level - 1.
    const struct {
        int tutorial, regular, overall, first;  // first: the page's first level
    } cases[] = {{1, 1, 1, 1}, {2, 9, 10, 1}, {2, 10, 11, 11}, {2, 24, 25, 21}};
    for (const auto& c : cases) {
        PlayerPrefs::set_int("TutorialLevel", c.tutorial);
        PlayerPrefs::set_int("Level", c.regular);
        // The preferences are written before the restart, so the new engine finds this level when
        // the map is set up. The build list belongs to the engine's scenes and has to be read
        // again.
        restart_engine();
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
        Load();
        const int overall = c.overall, first = c.first;
        SCOPED_TRACE("overall level " + std::to_string(overall));
        // Checks the whole page, icon by icon. For overall level 25 the icons show 21 to 30: the
        // first four are completed, the fifth is current and the last five are upcoming.
        for (int i = 0; i < 10; ++i) {
            pf::Object& icon = Find("Canvas/Map/I" + std::to_string(i));
            const int level = first + i;
            EXPECT_EQ(icon.get_component<LevelIcon>()->Level(), level);
            EXPECT_EQ(icon.find("N")->get_component<pf::ui::Text>()->text, std::to_string(level));
            EXPECT_EQ(icon.find("C")->active_self(), level == overall) << level;
            EXPECT_EQ(icon.find("U")->active_self(), level > overall) << level;
            EXPECT_EQ(icon.find("D")->active_self(), level < overall) << level;
            // Overall level L is catalogue entry L - 1: the boss levels are the odd entries
            // after the tutorial, overall levels 3, 5, 7 ...
            const bool boss = level >= 3 && level % 2 == 1;
            // Level 1 is odd but is the tutorial, hence the lower bound of 3 above. The regular
            // list of two repeats, so level 25 is regular entry 23 counted from 0, an odd one, and
            // therefore a boss.
            pf::Object* badge = icon.find("B");
            EXPECT_EQ(badge->active_self(), boss) << level;
            // A beaten boss keeps its badge, dimmed to half brightness with full opacity. The
            // current and the upcoming ones stay white.
            const glm::vec4 expected =
                level < overall ? glm::vec4(0.5f, 0.5f, 0.5f, 1) : glm::vec4(1);
            // The colour is checked only where the badge is shown. What a hidden badge is tinted
            // with is left open.
            if (boss) {
                EXPECT_EQ(badge->get_component<pf::ui::Image>()->color, expected) << level;
                EXPECT_EQ(badge->find("Mark")->get_component<pf::ui::Image>()->color, expected);
            }
        }
    }
    // The page size is the second argument and levels count from 1, so the last level of a page is
    // the one to watch: 20 still belongs to the page from 11, although 20 / 10 is already 2.
    EXPECT_EQ(LevelMap::PageStart(1, 10), 1);
    EXPECT_EQ(LevelMap::PageStart(10, 10), 1);
    EXPECT_EQ(LevelMap::PageStart(11, 10), 11);
    EXPECT_EQ(LevelMap::PageStart(20, 10), 11);
}

// Runs the same story for both icon types: one icon arrives by itself, another is caught in flight
// by a scene reload. Neither the double start nor the reload may lose or repeat a payment.
TEST_F(ScreensTest, ACoinIconPaysOnceOnArrivalOrWhenTheSceneGoesMidFlight) {
    for (const char* kind : {"templates/exploding", "templates/tweening"}) {
        SCOPED_TRACE(kind);
        // The first pass leaves 12 coins behind. The preferences are emptied before the restart so
        // that the second pass can expect the same absolute balances.
        PlayerPrefs::delete_all();
        restart_engine();
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
        Load();
        const bool exploding = std::string(kind) == "templates/exploding";
        // The two icon types share no interface here, so these two helpers choose the matching
        // component and let the rest of the test stay the same for both.
        auto init = [&](pf::Object* icon, int value) {
            if (exploding)
                icon->get_component<ExplodingIcon>()->Init(value);
            else
                icon->get_component<TweeningIcon>()->HandleTween(value);
        };
        auto paid = [&](pf::Object* icon) {
            return exploding ? icon->get_component<ExplodingIcon>()->Paid()
                             : icon->get_component<TweeningIcon>()->Paid();
        };
        pf::Object* icon = Spawn(kind);
        ASSERT_NE(icon, nullptr);
        // The reference turns false once the object is destroyed. The plain pointer gives no such
        // sign and must not be used after the icon has arrived.
        pf::Ref<pf::Object> ref(icon);
        init(icon, 7);
        init(icon, 7);  // one flight only
        // Short enough for both icons to be still on their way, so nothing may have been paid yet.
        engine->run_seconds(0.2f);
        EXPECT_EQ(Tarsel::CurrencyManager::Coins(), 0);
        EXPECT_FALSE(paid(icon));
        // Far longer than either flight takes. A balance of 14 would mean that the second start
        // above had launched a second payment.
        engine->run_seconds(3);
        EXPECT_EQ(Tarsel::CurrencyManager::Coins(), 7);  // paid once, and gone
        EXPECT_FALSE(ref);

        // An icon whose scene is replaced in flight pays what it carried, once.
        pf::Object* second = Spawn(kind);
        init(second, 5);
        // A few frames put the icon in flight but not at its target. Without them the reload would
        // only test an icon that had barely started.
        engine->run_frames(3);
        EXPECT_EQ(Tarsel::CurrencyManager::Coins(), 7);
        // The reload destroys the icon before it arrives, so the payment has to come from its
        // removal.
        engine->scenes().reload_active_scene();
        engine->run_frames(2);
        // 7 from the first icon and 5 from the second. The preferences hold the same sum, so the
        // coins survive the scene that was carrying them.
        EXPECT_EQ(Tarsel::CurrencyManager::Coins(), 12);
        EXPECT_EQ(PlayerPrefs::get_int("Coins"), 12);
    }
}

TEST_F(ScreensTest, TheLoadingScreenFillsInItsTimeOncePerStartOfTheApplication) {
    Load();
    auto* loading = Find("Canvas/Loading").get_component<LoadingScreenManager>();
    auto* bar = Find("Canvas/Loading/Bar").get_component<pf::ui::Image>();
    // The settings give the bar 2 s. With the two frames of the load, about 1.03 s have passed,
    // which makes 0.52 and lies within the tolerance of 0.03.
    engine->run_seconds(1.0);
    EXPECT_NEAR(bar->fill_amount, 0.5f, 0.03f);
    EXPECT_FALSE(loading->TargetReached());
    // Takes the total to about 2.08 s, just past the loading time but well inside the 0.5 s for
    // which the screen stays active afterwards.
    engine->run_seconds(1.05);
    EXPECT_TRUE(loading->TargetReached());
    EXPECT_FLOAT_EQ(bar->fill_amount, 1.0f);
    EXPECT_EQ(PlayerPrefs::get_int("LoadingScreenShown"), 1);
    EXPECT_TRUE(Find("Canvas/Loading").active_self());  // fading
    // Outlasts the disableDelay of 0.5 s, after which the object is switched off.
    engine->run_seconds(0.6);
    EXPECT_FALSE(Find("Canvas/Loading").active_self());

    // Scene reloads between levels, and coming back from the background, show no loading screen.
    engine->scenes().reload_active_scene();
    engine->run_frames(2);
    EXPECT_FALSE(Find("Canvas/Loading").active_self());
    // Going to the background clears the flag, so an application that ends there without a quit is
    // seen as a fresh start next time. Coming back must not let the following reload pass for such
    // a start.
    engine->application_pause(true);
    EXPECT_EQ(PlayerPrefs::get_int("LoadingScreenShown"), 0);
    engine->application_pause(false);
    engine->scenes().reload_active_scene();
    engine->run_frames(2);
    EXPECT_FALSE(Find("Canvas/Loading").active_self());

    // A quit makes the next start a fresh one.
    engine->quit();
    restart_engine();
    pf::LoadContext ctx("build.json");
    ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    Load();
    EXPECT_TRUE(Find("Canvas/Loading").active_self());
}

TEST_F(ScreensTest, FailScreenButtonsAndMissionsButtonFollowTheLevel) {
    // The missions button is authored active, so finding it off shows that the manager has hidden
    // it.
    Load();  // overall level 1, below the missions' level 4
    EXPECT_FALSE(Find("Canvas/Missions").active_self());
    pf::Object& fail = Find("Canvas/Fail");
    // No frame runs between activating the screen and looking at its buttons: the choice has to be
    // made during the activation itself.
    fail.set_active(true);
    EXPECT_TRUE(Find("Canvas/Fail/Skip").active_self());
    EXPECT_TRUE(Find("Canvas/Fail/Retry").active_self());
    EXPECT_FALSE(Find("Canvas/Fail/Next").active_self());
    // Hiding and showing the screen makes it choose again. A change of LevelIsMission while it is
    // open is not tested.
    fail.set_active(false);
    GameManager::instance->LevelIsMission = true;
    fail.set_active(true);
    EXPECT_FALSE(Find("Canvas/Fail/Skip").active_self());
    EXPECT_FALSE(Find("Canvas/Fail/Retry").active_self());
    EXPECT_TRUE(Find("Canvas/Fail/Next").active_self());

    PlayerPrefs::set_int("TutorialLevel", 2);
    // 2 + 3 - 1 = 4, exactly the level at which the missions appear, so the limit itself already
    // counts as reached.
    PlayerPrefs::set_int("Level", 3);  // overall level 4
    restart_engine();
    pf::LoadContext ctx("build.json");
    ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    Load();
    EXPECT_TRUE(Find("Canvas/Missions").active_self());
    EXPECT_TRUE(Find("Canvas/Missions/Alert").active_self());
    // The preference is read when the scene starts, so the reload is needed before the alert can
    // be expected to stay off.
    PlayerPrefs::set_int("MissionTutorialShown", 1);
    engine->scenes().reload_active_scene();
    engine->run_frames(2);
    EXPECT_FALSE(Find("Canvas/Missions/Alert").active_self());
}

// One round is the 2 s fill followed by a 1 s pause at full. The delay comes after the fill: if it
// came first, the amount at 1 s would be 0 and not 0.5.
TEST_F(ScreensTest, ALoopingFillWithDuration2AndDelay1RepeatsEvery3Seconds) {
    Load();
    auto* image = Find("Canvas/Spinner").get_component<pf::ui::Image>();
    // Times 1, 4 and 7 lie one second into a round, so the fill is half done. Times 2.5 and 5.5
    // fall into the pause, where the amount stays at 1.
    const struct {
        double at, fill;
    } cases[] = {{1.0, 0.5}, {2.5, 1.0}, {4.0, 0.5}, {5.5, 1.0}, {7.0, 0.5}};
    double now = 2.0 / 60;  // the two frames of the load
    for (const auto& c : cases) {
        // Runs only the difference to the previous sample, since the engine's clock goes on
        // between cases. The tolerance of 0.03 is 0.06 s of a 2 s fill, a few frames.
        engine->run_seconds(c.at - now);
        now = c.at;
        EXPECT_NEAR(image->fill_amount, c.fill, 0.03) << "at " << c.at << " s";
    }
}

TEST_F(ScreensTest, ABackgroundLoadSwitchesOnlyWhenToldAndTheButtonGoesBack) {
    // Replaces the fixture's build list with two small scenes. Their order is the contract: the
    // loader asks for index 1, and the way back leads to index 0.
    files["build.json"] = R"({"scenes": ["scenes/a.json", "scenes/b.json"]})";
    files["scenes/a.json"] = R"({"name": "A", "objects": [{"name": "Loader",
        "components": [{"type": "BackgroundSceneLoader", "sceneToLoad": 1}]}]})";
    files["scenes/b.json"] = R"({"name": "B", "objects": [{"name": "Back",
        "components": [{"type": "MissionsSceneManager"}]}]})";
    pf::LoadContext ctx("build.json");
    ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    ASSERT_TRUE(engine->scenes().load_now(0));
    // Plenty of frames for a switch to happen if the load were not held back. The scene stays the
    // same while the load is pending.
    engine->run_frames(30);  // prepared, held back
    EXPECT_EQ(engine->scenes().active_scene_index(), 0);
    auto* loader = world().find_object_of_type<BackgroundSceneLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->Loading());
    EXPECT_EQ(pf::Engine::current(), engine.get());
    EXPECT_TRUE(engine->scenes().has_pending());
    // From here on the loader may be destroyed together with its scene, so the pointer is not used
    // again after this line.
    loader->LoadNextScene = true;
    // The limit of 300 rounds keeps a load that never finishes from hanging the test. The check
    // after the loop then reports it.
    for (int i = 0; i < 300 && engine->scenes().active_scene_index() != 1; ++i) {
        // Engine frames pass much faster than real time, so without a short sleep the rounds could
        // run out before the worker thread has finished.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the parse runs on a worker
        engine->run_frames(1);
    }
    EXPECT_EQ(engine->scenes().active_scene_index(), 1);
    auto* back = world().find_object_of_type<MissionsSceneManager>();
    ASSERT_NE(back, nullptr);
    back->ReturnToMainScene();
    engine->run_frames(1);
    EXPECT_EQ(engine->scenes().active_scene_index(), 0);
    // A held load of a scene that is replaced another way is dropped with it.
    engine->run_frames(5);
    // Back in the first scene, its loader has started another held load during the frames above.
    // The reload has to discard that load rather than let it take over.
    engine->scenes().reload_active_scene();
    engine->run_frames(2);
    // Gives a load left over from the replaced scene time to come through. The reloaded scene
    // holds its own load back too, so index 0 has to remain.
    engine->run_frames(30);
    EXPECT_EQ(engine->scenes().active_scene_index(), 0);
}

// A reward table with a missing value, a map without icons and a coin icon without a target
// are authoring errors, reported with file and path.
TEST_F(ScreensTest, BadScreenContentIsReportedWithFileAndPath) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "pathstrike_screens_check_test";
    fs::remove_all(root);
    fs::create_directories(root / "catalogue");
    fs::create_directories(root / "scenes");
    // Stores the text for the engine's loader and for the validator, which reads the directory, so
    // that both work on the same content.
    auto put = [&](const char* file, const std::string& text) {
        files[file] = text;
        std::ofstream(root / file) << text;
    };
    put("catalogue/reward.json", R"({"$type": "RewardData", "AccuracyReward": 10,
        "HeadshotReward": 5, "FullHealthReward": 1, "BaseReward": 1})");
    // The map refers to this catalogue, so it has to be present. Otherwise a broken reference
    // could stand in for the report about the missing icons.
    put("catalogue/level_data.json", files["catalogue/level_data.json"]);
    put("scenes/map.json", R"({"name": "S", "objects": [
        {"name": "Map", "components": [{"type": "LevelMap", "levelData": "catalogue/level_data"}]},
        {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "ExplodingIcon"}]},
        {"name": "Bar", "components": [{"type": "FinalRewardManager"},
          {"type": "Multiplier", "rewardManager": "Bar",
          "redMultiplier": 0}]}]})");
    const auto errors = pf::validate_content(root.string());
    // Removed before the first ASSERT, which would leave the test and the directory behind if it
    // failed.
    fs::remove_all(root);
    std::vector<std::string> texts;
    for (const auto& e : errors) texts.push_back(e.text());
    std::sort(texts.begin(), texts.end());
    // The first four entries name the place of each mistake and the last three its message. They
    // are searched for separately, so the test does not tie a message to its path.
    const char* expected[] = {"catalogue/reward.json: /ComboMultiplier",
                              "scenes/map.json: /objects/0",
                              "scenes/map.json: /objects/1",
                              "scenes/map.json: /objects/2",
                              "has no icons",
                              "needs its targetName",
                              "redMultiplier 0"};
    // A lower bound and not an exact count, because the bar object also lacks an arrow and may
    // bring more than one report.
    ASSERT_GE(texts.size(), 4u) << ::testing::PrintToString(texts);
    for (const char* e : expected)
        EXPECT_TRUE(
            std::any_of(texts.begin(), texts.end(),
                        [&](const std::string& t) { return t.find(e) != std::string::npos; }))
            << e << " in " << ::testing::PrintToString(texts);
}

}  // namespace
