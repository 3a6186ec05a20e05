// The level lifecycle through real scene reloads: opening screen, exit, win and fail
// sequences, the counters written on leaving, and the settings pause.
#include <string>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "flow/game_manager.h"
#include "flow/position_ui_marker.h"
#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "level_objects/end_trigger.h"
#include "platform/content/asset_cache.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/ui/rect_transform.h"

namespace {

using pf::PlayerPrefs;
using Tarsel::LevelManager;
using Tarsel::State;
using Tarsel::StateManager;

// One tutorial and one regular level, each with a dormant exit and no enemies.
const char* kLevel = R"({"name": "%s", "components": [{"type": "LevelSettings"}], "children": [
  {"name": "Exit", "position": [0, 0, 10], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]}, {"type": "EndTrigger"}],
   "children": [{"name": "Marker"}]}]})";

class GameManagerTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::use(nullptr);
        PlayerPrefs::delete_all();
        pf::Time::set_time_scale(1);
        pf::clear_asset_cache();
        auto level = [](const char* name) {
            std::string s = kLevel;
            return s.replace(s.find("%s"), 2, name);
        };
        files["levels/tutorial.json"] = level("tutorial");
        files["levels/regular.json"] = level("regular");
        files["levels/select.json"] = R"({"name": "select"})";
        files["catalogue/level_data.json"] = R"({"$type": "LevelData",
            "tutorialLevels": ["levels/tutorial"], "levels": ["levels/regular"],
            "missionSelectLevel": "levels/select"})";
        files["build.json"] = R"({"scenes": ["scenes/main.json"]})";
        files["scenes/main.json"] = R"({"name": "Main", "objects": [
          {"name": "LevelSpawner", "components": [{"type": "LevelSpawner", "levelData": "catalogue/level_data"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
             {"type": "GameManager", "winScreenDelay": 0.5, "failScreenDelay": 0.5,
              "transitionCutout": "Canvas/Cutout", "transitionDuration": 0.5,
              "levelData": "catalogue/level_data"}],
           "children": [{"name": "Cutout", "active": false,
                         "components": [{"type": "RectTransform", "sizeDelta": [800, 800]}]}]}]})";
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    }
    void TearDown() override {
        pf::Time::set_time_scale(1);
        EngineTest::TearDown();
    }

    // Loads the main scene and lets the spawner tell the game manager about the level.
    GameManager& Load() {
        EXPECT_TRUE(engine->scenes().load_now(0));
        engine->run_frames(2);
        EXPECT_NE(GameManager::instance, nullptr);
        return *GameManager::instance;
    }
    // Runs until the scene has been loaded again (the level-end transition lasts 1 s).
    GameManager& RunUntilReload() {
        const int loads = engine->scenes().loads_completed();
        for (int i = 0; i < 300 && engine->scenes().loads_completed() == loads; ++i) engine->step();
        EXPECT_GT(engine->scenes().loads_completed(), loads) << "the scene was not reloaded";
        engine->run_frames(2);
        EXPECT_NE(GameManager::instance, nullptr);
        return *GameManager::instance;
    }
    EndTrigger* Exit() { return world().find_object_of_type<EndTrigger>(true); }
    // From the level map to play: the play button, then the first touch.
    void Play(GameManager& gm) {
        gm.ShowStartScreen();
        engine->run_seconds(0.2f);
        ASSERT_EQ(StateManager::currentState, State::PreGame);
        gm.StartGame();
    }
};

TEST_F(GameManagerTest, LevelWithoutEnemiesOpensItsExitWhenPlayStarts) {
    PlayerPrefs::set_int("TutorialLevel", 2);  // the regular level
    GameManager& gm = Load();
    EXPECT_EQ(StateManager::currentState, State::LevelMap);
    EXPECT_FALSE(gm.InTutorialLevel);
    EXPECT_EQ(gm.TotalEnemies(), 0);
    EndTrigger* exit = Exit();
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(exit->IsOpen());
    EXPECT_FALSE(exit->get_component<pf::Collider>()->enabled());
    EXPECT_FALSE(exit->object().child(0)->active_self());

    gm.StartGame();  // a touch on the level map does not start play
    EXPECT_EQ(StateManager::currentState, State::LevelMap);
    EXPECT_FALSE(exit->IsOpen());

    Play(gm);
    EXPECT_EQ(StateManager::currentState, State::Game);
    EXPECT_TRUE(exit->IsOpen());
    EXPECT_TRUE(exit->get_component<pf::Collider>()->enabled());
    EXPECT_TRUE(exit->object().child(0)->active_self());
}

TEST_F(GameManagerTest, RetryAfterFailureStartsAtPreGameAndTheNextWinReturnsToTheMap) {
    PlayerPrefs::set_int("TutorialLevel", 2);
    GameManager* gm = &Load();
    Play(*gm);
    gm->LevelFailed();
    EXPECT_TRUE(gm->Finished);
    engine->run_seconds(0.6f);
    EXPECT_EQ(StateManager::currentState, State::Revive);

    gm->EndLevel(false);  // retry
    gm = &RunUntilReload();
    EXPECT_EQ(StateManager::currentState, State::PreGame);
    EXPECT_FALSE(gm->Finished);
    EXPECT_EQ(PlayerPrefs::get_int("PreviousLevelFailed", -1), 0);
    EXPECT_EQ(PlayerPrefs::get_int("Level", 1), 1);  // a failure does not advance

    gm->StartGame();
    gm->LevelComplete();
    engine->run_seconds(0.6f);
    EXPECT_EQ(StateManager::currentState, State::EndGame);
    gm->EndLevel(true);
    gm->EndLevel(true);  // a second press must not count the level twice
    gm = &RunUntilReload();
    EXPECT_EQ(StateManager::currentState, State::LevelMap);
    EXPECT_EQ(PlayerPrefs::get_int("Level", 1), 2);
    EXPECT_EQ(PlayerPrefs::get_int("TutorialLevel", 1), 2);
}

TEST_F(GameManagerTest, SkippingAFailedTutorialAdvancesTheTutorialCounter) {
    GameManager* gm = &Load();
    EXPECT_TRUE(gm->InTutorialLevel);
    Play(*gm);
    gm->LevelFailed();
    engine->run_seconds(0.6f);
    ASSERT_EQ(StateManager::currentState, State::Revive);
    gm->SkipLevel();
    gm = &RunUntilReload();
    EXPECT_EQ(PlayerPrefs::get_int("TutorialLevel", 1), 2);
    EXPECT_EQ(PlayerPrefs::get_int("Level", 1), 1);
    EXPECT_EQ(StateManager::currentState, State::LevelMap);  // a skip counts as a win
    EXPECT_FALSE(gm->InTutorialLevel);                       // the regular level now
}

TEST_F(GameManagerTest, TheFirstEndingWins) {
    PlayerPrefs::set_int("TutorialLevel", 2);
    GameManager& gm = Load();
    Play(gm);
    gm.LevelComplete();
    gm.LevelFailed();
    gm.FinishLineReached();
    EXPECT_TRUE(gm.LevelWon);
    engine->run_seconds(2.0f);
    EXPECT_EQ(StateManager::currentState, State::EndGame);

    // And the other way round on the next load: a late win after a failure does nothing.
    gm.EndLevel(true);
    GameManager& next = RunUntilReload();
    next.ShowStartScreen();
    engine->run_seconds(0.2f);
    next.StartGame();
    next.LevelFailed();
    next.LevelComplete();
    engine->run_seconds(2.0f);
    EXPECT_FALSE(next.LevelWon);
    EXPECT_EQ(StateManager::currentState, State::Revive);
}

TEST_F(GameManagerTest, SettingsScreenPausesGameTimeAndTheOpeningTransition) {
    GameManager& gm = Load();
    auto* cutout = world().find("Canvas/Cutout")->get_component<pf::ui::RectTransform>();
    ASSERT_TRUE(cutout->object().active_self());
    gm.ToggleSettingsScreen(true);
    EXPECT_EQ(StateManager::currentState, State::Settings);
    EXPECT_EQ(pf::Time::time_scale(), 0.0f);
    const float size = cutout->size_delta.x;
    const double before = pf::Time::time();
    engine->run_frames(120);
    EXPECT_EQ(cutout->size_delta.x, size);
    EXPECT_EQ(pf::Time::time(), before);
    EXPECT_TRUE(cutout->object().active_self());

    gm.ToggleSettingsScreen(false);
    EXPECT_EQ(StateManager::currentState, State::LevelMap);
    EXPECT_EQ(pf::Time::time_scale(), 1.0f);
    engine->run_seconds(1.1f);
    EXPECT_FALSE(cutout->object().active_self());
    EXPECT_FLOAT_EQ(cutout->size_delta.x, 800.0f);
}

// The off-screen marker's placement on a 1000 × 500 screen with bounds of 0.8 of each half.
TEST(PositionUIMarkerPlace, EdgesThresholdAndPointsBehindTheCamera) {
    const glm::vec2 screen(1000, 500), factor(0.8f), treshold(0.9f);
    PositionUIMarker::Placement p;
    EXPECT_FALSE(PositionUIMarker::Place({500, 250, 5}, screen, factor, treshold, p));
    EXPECT_FALSE(PositionUIMarker::Place({899, 449, 5}, screen, factor, treshold, p));
    // Within 10 % of the right edge counts as off screen: the arrow sits on the right bound.
    ASSERT_TRUE(PositionUIMarker::Place({920, 250, 5}, screen, factor, treshold, p));
    EXPECT_NEAR(p.position.x, 500 + 400, 1e-3);
    EXPECT_NEAR(p.position.y, 250, 1e-3);
    EXPECT_NEAR(p.angle, 0, 1e-3);
    // Far above: clamped to the top bound, pointing up.
    ASSERT_TRUE(PositionUIMarker::Place({500.001f, 5000, 5}, screen, factor, treshold, p));
    EXPECT_NEAR(p.position.y, 250 + 200, 1e-2);
    EXPECT_NEAR(p.angle, 90, 1e-2);
    // Straight behind the camera, projected to the upper right: mirrored to the lower left.
    ASSERT_TRUE(PositionUIMarker::Place({700, 300, -5}, screen, factor, treshold, p));
    EXPECT_LT(p.position.x, 500);
    EXPECT_LT(p.position.y, 250);
}

// Enemies that join during play (an execution's combo extras) get icons of their own, so the
// row marks one icon per kill of the level's whole total, and the row is centred again.
TEST_F(GameManagerTest, EnemiesJoiningGetIconsAndTheRowStaysCentred) {
    files["parts/icon.json"] = R"({"name": "Icon", "components": [
        {"type": "RectTransform", "sizeDelta": [40, 40]}, {"type": "Image"}]})";
    std::string scene = files["scenes/main.json"];
    scene.replace(scene.find(R"("levelData": "catalogue/level_data"}],)"),
                  std::string(R"("levelData": "catalogue/level_data"}],)").size(),
                  R"("levelData": "catalogue/level_data", "enemyIcon": "parts/icon",
                      "enemyIconParent": "Canvas/Icons"}],)");
    scene.replace(scene.find(R"("children": [{"name": "Cutout")"),
                  std::string(R"("children": [{"name": "Cutout")").size(),
                  R"("children": [{"name": "Icons", "components": [
                        {"type": "RectTransform", "sizeDelta": [40, 40]},
                        {"type": "HorizontalLayoutGroup", "spacing": 10}]},
                      {"name": "Cutout")");
    files["scenes/main.json"] = scene;
    PlayerPrefs::set_int("TutorialLevel", 2);  // the regular level, without enemies
    GameManager& gm = Load();
    pf::Transform* icons = world().find("Canvas")->transform().find("Icons");
    ASSERT_NE(icons, nullptr);
    pf::Object* row = &icons->object();
    auto* rect = row->get_component<pf::ui::RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(row->child_count(), 0);
    const float authored = rect->anchored_position.x;

    gm.EnemiesJoined(2);
    EXPECT_EQ(gm.TotalEnemies(), 2);
    EXPECT_EQ(row->child_count(), 2);
    const float afterTwo = rect->anchored_position.x;
    EXPECT_LT(afterTwo, authored);
    gm.EnemiesJoined(1);
    EXPECT_EQ(row->child_count(), 3);
    // Half an icon further left for each newcomer: the row's middle stays put.
    EXPECT_FLOAT_EQ(afterTwo - rect->anchored_position.x, 20.0f);
    gm.EnemiesJoined(0);
    EXPECT_EQ(row->child_count(), 3);
}

}  // namespace
