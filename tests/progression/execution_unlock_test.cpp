// The execution rank through real scene loads: the texts of a fresh install, the bar filling
// per won level and ranking up, the new-execution offer taken or skipped, which execution is
// offered, missions, and stored values from elsewhere (a list naming executions the catalogue
// does not have, a rank beyond the rank images).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "camera/camera_controller.h"
#include "enemies/enemy.h"
#include "flow/game_manager.h"
#include "framework/player_prefs_x.h"
#include "framework/state_manager.h"
#include "platform/content/asset_cache.h"
#include "platform/content/scene_loader.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "player/player.h"
#include "progression/execution_offer.h"
#include "progression/execution_unlock_manager.h"

namespace {

using pf::PlayerPrefs;
using Tarsel::PlayerPrefsX;
using Tarsel::State;
using Tarsel::StateManager;

// Both the catalogue entries and the template files are made from this count, so valid execution
// indices run from 0 to 7. The offer cases further down list indices by hand and rely on the value
// being 8.
constexpr int kExecutions = 8;
// Rank images are numbered from one, rank_1 to rank_8, whereas executions are numbered from zero.
constexpr int kRanks = 8;

// The movement is half a second long and does not loop, and the "Body" path has to match the child
// of that name in both doubles of the execution template.
const char* kClip = R"({"name": "strike", "length": 0.5, "loop": false, "tracks": [
  {"path": "Body", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 1]}]}]})";
// With a single default state and no transitions or parameters, an animator using this controller
// starts in Strike without any input from the test.
const char* kController = R"({"name": "strike_controller", "parameters": [], "layers": [
  {"name": "Base", "default_state": "Strike", "states": [{"name": "Strike", "clip": "strike"}], "transitions": []}]})";

// An execution: the hero's double, the enemy's double and the execution's own camera.
const char* kExecution = R"({"name": "Execution", "children": [
  {"name": "Hero Double", "position": [0, 0, -1], "components": [{"type": "Animator", "controller": "animation/strike_controller"}],
   "children": [{"name": "Body"}]},
  {"name": "Enemy Double", "position": [0, 0, 1], "components": [{"type": "Animator", "controller": "animation/strike_controller"}],
   "children": [{"name": "Body"}]},
  {"name": "Own Camera", "components": [{"type": "Camera"}]}]})";

// The level holds nothing that could be won or lost by playing, so Win() has to end it through the
// game manager.
const char* kLevel = R"({"name": "Level", "components": [{"type": "LevelSettings"}]})";

// Builds the catalogue as JSON text. With catalogue(3, 30) executions 0, 1 and 2 start unlocked
// and a win is worth 30 percent of the bar, so the fourth win is the one that crosses 100.
std::string catalogue(int starting, float perLevel) {
    std::string ranks, list;
    // The separator goes in front of every entry but the first, because JSON allows no comma after
    // the last one.
    for (int i = 0; i < kRanks; ++i)
        ranks += std::string(i ? ", " : "") + "\"rank_" + std::to_string(i + 1) + "\"";
    // The number in the template name equals the entry's position in the list, so ExecutionList[3]
    // is templates/exec_3. The tests rely on this when they check an offered index against a
    // template.
    for (int i = 0; i < kExecutions; ++i)
        list += std::string(i ? ", " : "") + R"({"ExecutionPrefab": "templates/exec_)" +
                std::to_string(i) + R"(", "YRotation": 90})";
    return R"({"$type": "ExecutionUnlockData", "RankList": [)" + ranks +
           R"(], "ExecutionList": [)" + list + R"(], "StartingUnlockedExecutions": )" +
           std::to_string(starting) + R"(, "ProgressIncreasePerLevel": )" +
           std::to_string(perLevel) + "}";
}

// This has to be a macro rather than a constant: adjacent string literals are joined at compile
// time, which lets the shared path be spliced between the pieces of the raw string below.
#define RP "Canvas/Win Screen/Rank Panel"
// The wiring matters more than the layout. The rank panel's ScaleTransition calls
// UpdateExecutionProgress when its opening has finished, so without that event the bar would not
// be told to fill. The delays are tenths of a second, which keeps the frame limits in Win() and
// OpenShowcase() ample.
const char* kMainScene =
    R"({"name": "Main", "objects": [
  {"name": "LevelSpawner", "components": [{"type": "LevelSpawner", "levelData": "catalogue/level_data"}]},
  {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraController"}]},
  {"name": "Showcase Camera", "active": false, "components": [{"type": "Camera", "targetTexture": "Showcase"},
     {"type": "CameraController", "isSubCamera": true}]},
  {"name": "Unlocks", "components": [{"type": "ExecutionUnlockManager", "unlockData": "catalogue/executions",
     "rankDisplay": ")" RP R"(/Rank Image", "rankTextDisplay": ")" RP R"(/Rank Text",
     "progressDisplay": ")" RP R"(/Fill", "textProgressDisplay": ")" RP R"(/Progress Text",
     "progressFillSpeed": 1, "rankScaleTween": ")" RP R"(/Rank Image", "whiteTween": ")" RP
    R"(/Rank Image/Flash",
     "sunrays": ")" RP
    R"(/Sunrays", "winScreen": "Canvas/Win Screen", "newExecutionScreen": "Canvas/New Execution",
     "newExeutionCamera": "Showcase Camera", "nextButtonDelay": 0.2, "animationDelay": 0.1,
     "rankNextButton": ")" RP R"(/Next", "nextButton": "Canvas/New Execution/Offer",
     "rankPanel": ")" RP
    R"(", "rewardPanel": "Canvas/Win Screen/Reward Panel", "rewardPanelDelay": 0.1}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
     {"type": "GameManager", "winScreenDelay": 0.2, "failScreenDelay": 0.2, "transitionDuration": 0.2,
      "levelData": "catalogue/level_data"}],
   "children": [
     {"name": "Cutout", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "Start Screens"},
     {"name": "HUD", "children": [{"name": "Prompt"}]},
     {"name": "Level Map", "components": [{"type": "RectTransform"},
        {"type": "RankDisplay", "rankDisplay": "Canvas/Level Map/Rank", "rankProgressDisplay": "Canvas/Level Map/Bar"}],
      "children": [{"name": "Rank", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                   {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled"}]}]},
     {"name": "Win Screen", "components": [{"type": "RectTransform"}, {"type": "ActivateOnStatePanel", "_state": "EndGame"}],
      "children": [
        {"name": "Rank Panel", "active": false, "components": [{"type": "RectTransform"},
           {"type": "ScaleTransition", "inDuration": 0.1, "outDuration": 0.1, "onInFinished": [
              {"target": "Unlocks", "component": "ExecutionUnlockManager", "operation": "UpdateExecutionProgress"}]}],
         "children": [
           {"name": "Rank Image", "components": [{"type": "RectTransform"}, {"type": "Image"},
              {"type": "TweenScale", "from": [2, 2, 1], "to": [1, 1, 1], "duration": 0.2, "enabled": false}],
            "children": [{"name": "Flash", "components": [{"type": "RectTransform"}, {"type": "Image"},
              {"type": "TweenColor", "duration": 0.2, "enabled": false}]}]},
           {"name": "Rank Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
           {"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled"}]},
           {"name": "Progress Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
           {"name": "Sunrays", "active": false},
           {"name": "Next", "active": false}]},
        {"name": "Reward Panel", "active": false}]},
     {"name": "New Execution", "active": false, "children": [{"name": "Offer", "active": false}]}]}]})";
#undef RP

// Gives each test an empty store and an in-memory project. A test seeds stored values or replaces
// files first, then calls Load() or Win(), and calls Leave() when it needs the level end to be
// saved.
class ExecutionUnlockTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PlayerPrefs::use(nullptr);
        // Tests in one process share the static store, so without this a rank or unlock list left
        // by one test would become the starting point of the next.
        PlayerPrefs::delete_all();
        pf::Time::set_time_scale(1);
        // The tests reuse the same paths with different contents, such as the templates/exec_
        // files, so assets cached by an earlier test must not be served again.
        pf::clear_asset_cache();
        files["build.json"] = R"({"scenes": ["scenes/main.json"]})";
        files["scenes/main.json"] = kMainScene;
        files["levels/level.json"] = kLevel;
        // The ordinary list and the mission list name the same level, so a difference between the
        // two kinds of run comes from the mission setting and not from the level's contents.
        files["catalogue/level_data.json"] = R"({"$type": "LevelData", "levels": ["levels/level"],
            "missionLevels": [{"Name": "Mission", "Prefab": "levels/level"}]})";
        files["catalogue/executions.json"] = catalogue(3, 30);
        files["animation/strike.json"] = kClip;
        files["animation/strike_controller.json"] = kController;
        for (int i = 0; i < kExecutions; ++i)
            files["templates/exec_" + std::to_string(i) + ".json"] = kExecution;
        // These files hold the PNG signature and no picture data. That is enough here because the
        // tests compare sprite names, not pixels.
        for (int i = 0; i < kRanks; ++i)
            files["sprites/rank_" + std::to_string(i + 1) + ".png"] = "\x89PNG\r\n\x1a\n";
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    }
    void TearDown() override {
        // The base class is not torn down when there is no engine to tear down.
        if (!engine) return;
        // The time scale is static and outlives the engine, so it is put back to normal before the
        // next test.
        pf::Time::set_time_scale(1);
        EngineTest::TearDown();
    }

    // Loads the first scene of the build list and returns its manager. The reference belongs to
    // that load: Leave() loads the scene again, so tests take a new reference from the next Load()
    // or Win().
    ExecutionUnlockManager& Load() {
        EXPECT_TRUE(engine->scenes().load_now(0));
        // Two frames pass before the instance is read, which gives the components time to start up
        // and draw what they read from the store.
        engine->run_frames(2);
        EXPECT_NE(ExecutionUnlockManager::instance, nullptr);
        return *ExecutionUnlockManager::instance;
    }
    // Plays the level to its win screen and lets the rank panel run until it hands over to the
    // reward panel or offers its next button.
    ExecutionUnlockManager& Win(bool mission = false) {
        // The mission number has to be stored before the load, since the scene reads its state
        // from the store while starting.
        if (mission) PlayerPrefs::set_int("CurrentMission", 1);
        ExecutionUnlockManager& m = Load();
        GameManager* gm = GameManager::instance;
        // An ordinary run goes through the start screen first, while a mission run goes straight
        // on to StartGame().
        if (!mission) {
            gm->ShowStartScreen();
            engine->run_seconds(0.2);
        }
        gm->StartGame();
        gm->LevelComplete();
        // Stops on the first frame that shows either outcome: the reward panel when the rank did
        // not change, the Next button after a rank-up. The limit of 600 frames keeps a sequence
        // that gets stuck from hanging the run; the test's own checks then report it.
        for (int i = 0; i < 600 && !(Active("Canvas/Win Screen/Reward Panel") ||
                                     Active("Canvas/Win Screen/Rank Panel/Next"));
             ++i)
            engine->run_frames(1);
        return m;
    }
    // Leaves the won level the way the win screen's button does (the store is saved, the scene
    // reloads).
    void Leave() {
        // Rank and progress reach the store here, not when the bar fills, so tests that read those
        // two keys after a win call Leave() first.
        GameManager::instance->EndLevel(true);
        // The scene's transitionDuration is 0.2, so a second and a half leaves room for the
        // transition and for the new scene to start.
        engine->run_seconds(1.5);
    }
    // Tells whether the object is visible, parents included. A missing object also counts as
    // inactive, so a false result does not tell a hidden object from an absent one.
    bool Active(const char* path) {
        pf::Object* o = world().find(path);
        return o && o->active_in_hierarchy();
    }
    std::string TextOf(const char* path) {
        pf::Object* o = world().find(path);
        auto* t = o ? o->get_component<pf::ui::Text>() : nullptr;
        // The placeholder is returned for a missing object or component, so a failed comparison
        // shows that nothing was found rather than that the text was empty.
        return t ? t->text : "<none>";
    }
    // Returns null when the object or its image is missing. The callers dereference the result
    // directly, so the paths must match the scene above.
    pf::ui::Image* ImageOf(const char* path) {
        pf::Object* o = world().find(path);
        return o ? o->get_component<pf::ui::Image>() : nullptr;
    }
    // Opens the new-execution screen and waits until its offer buttons show.
    void OpenShowcase(ExecutionUnlockManager& m) {
        // The scene names Offer as the manager's nextButton, which appears after a delay, so its
        // appearance marks the end of the opening sequence.
        m.ShowExecutionUnlockedScreen();
        for (int i = 0; i < 300 && !Active("Canvas/New Execution/Offer"); ++i)
            engine->run_frames(1);
        // A failed ASSERT leaves this helper and not the test that called it, so the caller's own
        // checks still run afterwards.
        ASSERT_TRUE(Active("Canvas/New Execution/Offer"));
    }
};

TEST_F(ExecutionUnlockTest, FreshInstallShowsRankOneAtZeroAndStoresTheStartingExecutions) {
    ExecutionUnlockManager& m = Load();
    // The level is the index of the last starting execution, 3 - 1 = 2, and is displayed as rank
    // 1. A rank-up therefore shows level 3 as "RANK 2".
    EXPECT_EQ(m.ExecutionLevel, 2);
    EXPECT_EQ(TextOf("Canvas/Win Screen/Rank Panel/Rank Text"), "RANK 1");
    EXPECT_EQ(TextOf("Canvas/Win Screen/Rank Panel/Progress Text"), "0 %");
    // The starting list is written during the load itself, before any level has been played.
    EXPECT_EQ(PlayerPrefsX::GetIntArray("UnlockedExecutions"), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(PlayerPrefs::has_key("ExecutionLevel"))
        << "rank and progress are stored at the level end";
    // The level map's display: the first rank image and an empty bar.
    EXPECT_EQ(ImageOf("Canvas/Level Map/Rank")->sprite.name, "rank_1");
    EXPECT_FLOAT_EQ(ImageOf("Canvas/Level Map/Bar")->fill_amount, 0.0f);
    EXPECT_FALSE(Active("Canvas/Win Screen/Rank Panel"));
}

TEST_F(ExecutionUnlockTest, ThirtyPercentPerWinRanksUpOnTheFourthAndOffersExecutionThree) {
    const char* expected[] = {"30 %", "60 %", "90 %"};
    // Each round is a complete run with its own scene load, so the sum grows through the stored
    // value and not through a manager kept in memory.
    for (const char* text : expected) {
        ExecutionUnlockManager& m = Win();
        EXPECT_EQ(TextOf("Canvas/Win Screen/Rank Panel/Progress Text"), text);
        EXPECT_TRUE(Active("Canvas/Win Screen/Reward Panel"))
            << "no rank-up: on to the reward panel";
        EXPECT_FALSE(Active("Canvas/Win Screen/Rank Panel"));
        // The level must stay at 2 for as long as the bar is below full.
        EXPECT_EQ(m.ExecutionLevel, 2);
        Leave();
    }
    // The value is the sum of three float additions of 0.3, so it is compared with a tolerance
    // instead of exactly.
    EXPECT_NEAR(PlayerPrefs::get_float("ExecutionProgress"), 0.9f, 1e-5f);
    // The level map shows the stored progress.
    EXPECT_NEAR(ImageOf("Canvas/Level Map/Bar")->fill_amount, 0.9f, 1e-5f);

    // The fourth win takes 0.9 to 1.2. The level goes up by one and progress restarts at zero, so
    // the surplus 0.2 is not carried into the next rank.
    ExecutionUnlockManager& m = Win();
    ASSERT_TRUE(Active("Canvas/Win Screen/Rank Panel/Next"));
    EXPECT_EQ(m.ExecutionLevel, 3);
    EXPECT_EQ(m.ExecutionProgress, 0.0f);
    EXPECT_EQ(TextOf("Canvas/Win Screen/Rank Panel/Rank Text"), "RANK 2");
    EXPECT_EQ(TextOf("Canvas/Win Screen/Rank Panel/Progress Text"), "100 %")
        << "the text keeps its last value";
    // The bar is already empty for the new rank while the text beside it still reads 100.
    EXPECT_FLOAT_EQ(ImageOf("Canvas/Win Screen/Rank Panel/Fill")->fill_amount, 0.0f);
    EXPECT_EQ(ImageOf("Canvas/Win Screen/Rank Panel/Rank Image")->sprite.name, "rank_2");
    EXPECT_TRUE(Active("Canvas/Win Screen/Rank Panel/Sunrays"));

    // The showcase: the offered execution on the interface camera's layer, without its own
    // camera, framed by the showcase camera while the level's camera is hidden.
    OpenShowcase(m);
    EXPECT_EQ(m.OfferedExecution(), 3);
    EXPECT_FALSE(Active("Main Camera"));
    EXPECT_TRUE(Active("Showcase Camera"));
    EXPECT_FALSE(Active("Canvas/Win Screen"));
    // The template's root is called "Execution", so finding that name in the world shows that the
    // offered template has been instantiated.
    pf::Object* shown = world().find("Execution");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->layer(), pf::layer_from_name("UICamera"));
    // The layer is checked on a grandchild too, because setting it on the root alone would leave
    // the visible bodies on their old layer.
    EXPECT_EQ(world().find("Execution/Hero Double/Body")->layer(), pf::layer_from_name("UICamera"));
    EXPECT_EQ(world().find("Execution/Own Camera"), nullptr);
    EXPECT_TRUE(
        world().find("Showcase Camera")->get_component<CameraController>()->InExecutionMode);

    m.UnlockExecution();
    // No frame has run since the call, so this shows that an unlock is stored at once, unlike the
    // rank, which waits for the level end.
    EXPECT_EQ(PlayerPrefsX::GetIntArray("UnlockedExecutions"), (std::vector<int>{0, 1, 2, 3}));
    // The screens and the showcased execution are checked after two frames, which gives the
    // removal of the object time to take effect.
    engine->run_frames(2);
    EXPECT_TRUE(Active("Main Camera"));
    EXPECT_FALSE(Active("Showcase Camera"));
    EXPECT_TRUE(Active("Canvas/Win Screen/Reward Panel"));
    EXPECT_EQ(world().find("Execution"), nullptr);
    // The question is asked with the catalogue entry's template and not with its index, which is
    // the form an enemy carrying an execution prefab needs.
    EXPECT_TRUE(m.ExecutionIsUnlocked(m.unlockData->ExecutionList[3].ExecutionPrefab.get()));
    Leave();
    EXPECT_EQ(PlayerPrefs::get_int("ExecutionLevel"), 3);
    EXPECT_EQ(PlayerPrefs::get_float("ExecutionProgress"), 0.0f);
    // The text comes from the reloaded scene, so it proves that the stored level 3 is read back as
    // rank 2.
    EXPECT_EQ(TextOf("Canvas/Win Screen/Rank Panel/Rank Text"), "RANK 2");
}

// What a runner running into an enemy that carries execution 3 plays in the scene loaded now:
// the name of the staged template's root ("Execution 0" ... "Execution 7"), or "" for none.
std::string ExecutionPlayedFor3(pf::World& w, pf::Engine& engine) {
    // The enemy stands two units in front of the hero and is turned by 180 degrees to face it. Its
    // prefab asks for execution 3 whether or not that one is unlocked.
    const nlohmann::json objects = {
        {{"name", "Hero"}, {"components", {{{"type", "Player"}}}}},
        {{"name", "Enemy"},
         {"position", {0, 0, 2}},
         {"rotation", {0, 180, 0}},
         {"components", {{{"type", "Enemy"}, {"ExecutionPrefab", "templates/exec_3"}}}}}};
    pf::LoadContext ctx("test objects");
    std::vector<pf::Object*> roots;
    // The text returned on a failed load matches none of the expected names, so the failure
    // appears in the caller's comparison. The roots come in the order of the list, hero first and
    // enemy second.
    if (!pf::load_scene_objects(w, {{"objects", objects}}, ctx, &roots)) return "<not loaded>";
    roots[0]->get_component<Player>()->Execute(roots[1]->get_component<Enemy>());
    // The staged execution may take some frames to appear. The search comes before the step, so
    // one staged directly by Execute() is found in the first round.
    for (int frame = 0; frame < 60; ++frame) {
        for (int i = 0; i < kExecutions; ++i) {
            const std::string name = "Execution " + std::to_string(i);
            if (w.find(name)) return name;
        }
        engine.step();
    }
    return "";
}

// Before the rank-up an enemy's locked execution 3 is played as one of the starting ones;
// once the rank-up's offer of it is taken, the same enemy is executed with it.
TEST_F(ExecutionUnlockTest, ARankUpOffersAnExecutionThatThenPlaysInTheLevel) {
    // Stageable executions, each named for its index.
    for (int i = 0; i < kExecutions; ++i)
        files["templates/exec_" + std::to_string(i) + ".json"] =
            R"({"name": "Execution )" + std::to_string(i) + R"(", "children": [
  {"name": "Hero Double", "position": [0, 0, -1], "components": [
     {"type": "Animator", "controller": "animation/strike_controller"}, {"type": "ExecutionPlayer"}],
   "children": [{"name": "Body"}]},
  {"name": "Enemy Double", "position": [0, 0, 1], "components": [
     {"type": "Animator", "controller": "animation/strike_controller"}, {"type": "ExecutionEnemy"}],
   "children": [{"name": "Body"}]},
  {"name": "Own Camera", "components": [{"type": "Camera"}]}]})";
    // These two values stand in for three earlier wins: level 2 with the bar at 0.9, so a single
    // further win ranks up.
    PlayerPrefs::set_int("ExecutionLevel", 2);
    PlayerPrefs::set_float("ExecutionProgress", 0.9f);

    Load();
    // The result is compared with three names because the test does not fix which of the starting
    // executions replaces the locked one.
    const std::string before = ExecutionPlayedFor3(world(), *engine);
    EXPECT_TRUE(before == "Execution 0" || before == "Execution 1" || before == "Execution 2")
        << "locked: a starting execution plays instead, not \"" << before << "\"";

    ExecutionUnlockManager& m = Win();
    ASSERT_TRUE(Active("Canvas/Win Screen/Rank Panel/Next")) << "the fourth win ranks up";
    OpenShowcase(m);
    ASSERT_EQ(m.OfferedExecution(), 3);
    m.UnlockExecution();
    engine->run_frames(2);
    Leave();

    // Leave() has loaded the scene again, so the choice now rests on the stored unlock list and
    // not on state left in the old manager.
    EXPECT_EQ(ExecutionPlayedFor3(world(), *engine), "Execution 3");
}

TEST_F(ExecutionUnlockTest, SkippingLeavesTheExecutionLockedAndTheNextRankUpMovesOn) {
    // The level is left unset and so starts at 2, which makes this one win a rank-up to level 3.
    PlayerPrefs::set_float("ExecutionProgress", 0.9f);
    ExecutionUnlockManager& m = Win();
    ASSERT_TRUE(Active("Canvas/Win Screen/Rank Panel/Next"));
    OpenShowcase(m);
    EXPECT_EQ(m.OfferedExecution(), 3);
    m.SkipUnlockExecution();
    engine->run_frames(2);
    // Skipping adds nothing to the stored list, although the rank itself has gone up.
    EXPECT_EQ(PlayerPrefsX::GetIntArray("UnlockedExecutions"), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(m.ExecutionIsUnlocked(m.unlockData->ExecutionList[3].ExecutionPrefab.get()));
    EXPECT_TRUE(Active("Canvas/Win Screen/Reward Panel"));
    EXPECT_TRUE(Active("Main Camera"));
    Leave();

    // This has to follow Leave(), which stores the progress of zero left by the rank-up and would
    // overwrite an earlier value.
    PlayerPrefs::set_float("ExecutionProgress", 0.9f);
    ExecutionUnlockManager& next = Win();
    OpenShowcase(next);
    EXPECT_EQ(next.ExecutionLevel, 4);
    // The search for an offer begins at the new level 4, which is free, so it never gets back to
    // the skipped 3.
    EXPECT_EQ(next.OfferedExecution(), 4) << "the skipped execution comes back only after wrapping";
}

// Which execution a rank-up offers, with wrap-round past the end of the catalogue.
struct OfferCase {
    const char* name;
    // The index at which the search starts; it may lie beyond the catalogue.
    int executionLevel;
    // May hold gaps, duplicates and indices outside the catalogue, as a stored list can.
    std::vector<int> unlocked;
    // The expected index, or -1 when no execution is left to offer.
    int offered;
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}
class OfferedExecutionTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(OfferedExecutionTest, SearchesOnFromTheRankAndWrapsRound) {
    const OfferCase& c = GetParam();
    // The rule is checked as a plain function, with no scene, store or manager involved.
    EXPECT_EQ(progression::offered_execution(c.executionLevel, kExecutions, c.unlocked), c.offered);
}

// Two cases traced: from level 3 with 0 to 4 unlocked, 3 and 4 are taken and 5 is offered. From
// level 7 with 4 free, 7 is taken, the search wraps to 0, passes 0 to 3 and offers 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfferedExecutionTest,
    ::testing::Values(
        OfferCase{"rank three, starting three", 3, {0, 1, 2}, 3},
        OfferCase{"zero to four unlocked", 3, {0, 1, 2, 3, 4}, 5},
        OfferCase{"all but one, rank beyond the catalogue", 20, {0, 2, 3, 4, 5, 6, 7}, 1},
        OfferCase{"skipped three, later ranks to the end, then wrap", 8, {0, 1, 2, 4, 5, 6, 7}, 3},
        OfferCase{"last index taken wraps to the first free", 7, {0, 1, 2, 3, 5, 6, 7}, 4},
        OfferCase{"everything unlocked", 3, {0, 1, 2, 3, 4, 5, 6, 7}, -1},
        OfferCase{"indices outside the catalogue do not count", 3, {0, 1, 2, 40, -1, 3, 3}, 4}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameterised test name, so
        // the spaces and commas of the case names are replaced. The results must also stay
        // distinct from one another.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(ExecutionUnlockTest, InAMissionTheRankPanelNeverShowsAndProgressDoesNotGrow) {
    PlayerPrefs::set_float("ExecutionProgress", 0.6f);
    Win(/*mission=*/true);
    EXPECT_TRUE(Active("Canvas/Win Screen/Reward Panel"));
    // The extra two seconds are far longer than the scene's panel delays, so a rank panel that was
    // merely late would be caught.
    engine->run_seconds(2);
    EXPECT_FALSE(Active("Canvas/Win Screen/Rank Panel"));
    // A counted win would have made this 0.9, so 0.6 shows that the mission added nothing.
    EXPECT_FLOAT_EQ(ExecutionUnlockManager::instance->ExecutionProgress, 0.6f);
    Leave();
    EXPECT_FLOAT_EQ(PlayerPrefs::get_float("ExecutionProgress"), 0.6f);
}

TEST_F(ExecutionUnlockTest, StoredValuesBeyondTheCatalogueAreReadWithoutReadingPastIt) {
    // The list mixes valid indices with a negative one and two that are too large. The valid 7
    // stands behind 40 and -3, so a reader has to pass over the bad entries instead of stopping at
    // them.
    PlayerPrefsX::SetIntArray("UnlockedExecutions", {0, 1, 2, 40, -3, 7, 1000000});
    PlayerPrefs::set_int("ExecutionLevel", 99);  // beyond the last rank image
    PlayerPrefs::set_float("ExecutionProgress", 0.5f);
    ExecutionUnlockManager& m = Load();
    EXPECT_EQ(m.UnlockedExecutions().size(), 7u) << "the stored list is kept as it is";
    // Level 99 would point far beyond the eight images, so the last one is used.
    EXPECT_EQ(m.GetRankSprite(), "rank_8");
    EXPECT_EQ(ImageOf("Canvas/Level Map/Rank")->sprite.name, "rank_8");
    EXPECT_TRUE(m.ExecutionIsUnlocked(m.unlockData->ExecutionList[7].ExecutionPrefab.get()));
    // Execution 5 lies inside the catalogue but is not in the list, so foreign entries must not
    // make it count as unlocked.
    EXPECT_FALSE(m.ExecutionIsUnlocked(m.unlockData->ExecutionList[5].ExecutionPrefab.get()));
    // The same stored list goes through the offer search: 3 is free, and the entries outside the
    // catalogue do not disturb the result.
    EXPECT_EQ(progression::offered_execution(3, kExecutions, m.UnlockedExecutions()), 3);
}

}  // namespace
