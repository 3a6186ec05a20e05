// The game manager's rules inside one level: combo counting and the final combo enemy, when
// the exit opens with hostages, the finish line's hostage check, and the first-person
// shootout timer with its low-time warning, running out and the run to the bomb.
//
// The combo enemies, the final combo enemy, the shootout enemies and the hostages are the game's own; the
// shootout enemies count their alerts, and a first-person controller that counts its falls and
// bomb runs implements the level flow's link. Classes of subsystems this build does not have
// (collectible items, bombs) are stood in by small behaviours registered here under
// the names the game manager looks up, with the fields and operations it reads or calls.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "enemies/combo_enemy.h"
#include "enemies/enemy.h"
#include "enemies/final_combo_enemy.h"
#include "enemies/shootout_enemy.h"
#include "flow/game_manager.h"
#include "flow/shootout_player_link.h"
#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "level_objects/end_trigger.h"
#include "platform/content/asset_cache.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/tween/tween_component.h"
#include "platform/ui/image.h"

namespace {

using pf::PlayerPrefs;
using Tarsel::LevelManager;
using Tarsel::State;
using Tarsel::StateManager;

// ---- Stand-ins ---------------------------------------------------------------------------

class StandInCollectibleItem : public pf::Behaviour {};

// A shootout enemy that counts the alerts it receives.
class CountingShootoutEnemy : public ShootoutEnemy {
public:
    int activations = 0;
    void Activate() override {
        ++activations;
        ShootoutEnemy::Activate();
    }
};

class StandInBomb : public pf::Behaviour {};

// A first-person controller as the level flow sees it, counting what it is told.
class CountingFPSController : public pf::Behaviour, public ShootoutPlayerLink {
public:
    int falls = 0;
    int bombRuns = 0;
    glm::vec2 startingRotation{-1};
    pf::Behaviour& ControllerBehaviour() override { return *this; }
    void Ragdoll() override { ++falls; }
    void MoveTowardsBomb(pf::Component*) override { ++bombRuns; }
    void SetStartingRotation(glm::vec2 rot) override { startingRotation = rot; }
    glm::vec3 EyePosition() const override { return transform().position(); }
};

const pf::ComponentRegistrar<CountingShootoutEnemy> counting_shootout_enemy_type(
    "CountingShootoutEnemy",
    [](pf::TypeBuilder<CountingShootoutEnemy>& t) { t.base<ShootoutEnemy>(); });
const pf::ComponentRegistrar<CountingFPSController> counting_fps_controller_type(
    "CountingFPSController");

// Registers T under `name` unless a type of that name already exists; true when the name
// now stands for T. Runs after static registration, so a real class always wins.
template <class T>
bool stand_in(const char* name, void (*describe)(pf::TypeBuilder<T>&)) {
    if (const pf::TypeInfo* found = pf::TypeRegistry::instance().find(name))
        return found->type == std::type_index(typeid(T));
    static const pf::ComponentRegistrar<T> registrar(name, describe);
    return true;
}

// The first name that is taken by a real class, or empty when every stand-in is in place.
std::string register_stand_ins() {
    struct Entry {
        const char* name;
        bool ours;
    };
    const Entry entries[] = {
        {"CollectibleItem",
         stand_in<StandInCollectibleItem>("CollectibleItem",
                                          [](pf::TypeBuilder<StandInCollectibleItem>&) {})},
        {"Bomb", stand_in<StandInBomb>("Bomb", [](pf::TypeBuilder<StandInBomb>&) {})},
    };
    for (const Entry& e : entries)
        if (!e.ours) return e.name;
    return {};
}

// ---- Content -----------------------------------------------------------------------------

std::string enemies(int count, const char* type = "Enemy") {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += R"({"name": "Enemy )" + std::to_string(i + 1) + R"(", "position": [)" +
             std::to_string(i * 2) + R"(, 0, 8], "components": [{"type": ")" + type + R"("}]},)";
    return s;
}

const char* kExit = R"({"name": "Exit", "position": [0, 0, 20], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]}, {"type": "EndTrigger"}],
    "children": [{"name": "Marker"}]})";

std::string level(const std::string& type, const std::string& children) {
    return R"({"name": "Level", "components": [{"type": "LevelSettings", "LevelType": ")" + type +
           R"("}], "children": [)" + children + "]}";
}

// The interface root keeps the children layout the game manager relies on: the second child
// holds start screens, the third child's first child is the start prompt.
const char* kMainScene = R"({"name": "Main", "objects": [
  {"name": "LevelSpawner", "components": [{"type": "LevelSpawner", "levelData": "catalogue/level_data"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
     {"type": "GameManager", "winScreenDelay": 0.5, "failScreenDelay": 0.5, "transitionDuration": 0.5,
      "hostageMessage": "Canvas/Hostage Message",
      "failScreenHostageMessage": "Canvas/Fail Hostage Message",
      "BloodFrame": "Canvas/Blood Frame",
      "shootoutTimerDisplay": "Canvas/Timer Frame/Timer Bar",
      "maxComboDisplay": "Canvas/Max Combo",
      "levelData": "catalogue/level_data"}],
   "children": [
     {"name": "Cutout", "active": false, "components": [{"type": "RectTransform"}]},
     {"name": "Start Screens"},
     {"name": "HUD", "children": [{"name": "Prompt"}]},
     {"name": "Hostage Message", "active": false},
     {"name": "Fail Hostage Message", "active": false},
     {"name": "Max Combo", "active": false, "components": [{"type": "RectTransform"},
        {"type": "Text"}, {"type": "TweenColor", "enabled": false}],
      "children": [{"name": "Outline", "components": [{"type": "RectTransform"}, {"type": "Text"},
        {"type": "TweenColor", "enabled": false}]}]},
     {"name": "Timer Frame", "active": false, "components": [{"type": "RectTransform"}],
      "children": [{"name": "Timer Bar", "components": [{"type": "RectTransform"},
        {"type": "Image", "color": [1, 0, 0, 1]}]}]},
     {"name": "Blood Frame", "components": [{"type": "RectTransform"},
        {"type": "Image", "color": [0, 0, 0, 0]}]}]}]})";

class GameManagerRulesTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        const std::string taken = register_stand_ins();
        if (!taken.empty())
            GTEST_SKIP() << "a real " << taken
                         << " is built now; these rules should be checked with it instead";
        EngineTest::SetUp();
        PlayerPrefs::use(nullptr);
        PlayerPrefs::delete_all();
        pf::Time::set_time_scale(1);
        pf::clear_asset_cache();
        files["build.json"] = R"({"scenes": ["scenes/main.json"]})";
        files["scenes/main.json"] = kMainScene;
        files["catalogue/level_data.json"] = R"({"$type": "LevelData", "tutorialLevels": [],
            "levels": ["levels/under_test"],
            "missionLevels": [{"Name": "Under test", "Prefab": "levels/under_test"}]})";
        ReadBuildList();
    }
    void ReadBuildList() {
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    }
    // A second run of the game in the same test, from fresh game state.
    void NewRun() {
        restart_engine();
        ReadBuildList();
    }
    void TearDown() override {
        if (!engine) return;
        pf::Time::set_time_scale(1);
        EngineTest::TearDown();
    }

    // Loads the main scene with `content` as the level (or as mission 1), lets the spawner
    // tell the game manager about it, and starts play the way a player does.
    GameManager& Play(const std::string& content, bool mission = false) {
        files["levels/under_test.json"] = content;
        pf::clear_asset_cache();  // a test may load different content under the same name
        if (mission) PlayerPrefs::set_int("CurrentMission", 1);
        EXPECT_TRUE(engine->scenes().load_now(0));
        engine->run_frames(2);
        GameManager* gm = GameManager::instance;
        EXPECT_NE(gm, nullptr);
        EXPECT_EQ(gm->LevelIsMission, mission);
        if (!mission) {
            EXPECT_EQ(StateManager::currentState, State::LevelMap);
            gm->ShowStartScreen();
            engine->run_seconds(0.2f);
        }
        EXPECT_EQ(StateManager::currentState, State::PreGame);
        gm->StartGame();
        EXPECT_EQ(StateManager::currentState, State::Game);
        return *gm;
    }
    pf::Object* Find(const char* path) {
        pf::Object* o = world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool ExitOpen() {
        EndTrigger* exit = world().find_object_of_type<EndTrigger>(true);
        EXPECT_NE(exit, nullptr);
        return exit && exit->IsOpen();
    }
};

// ---- Combos ------------------------------------------------------------------------------

struct ComboCase {
    const char* name;
    std::vector<int> combos;  // the five regular kills, split into runs between resets
    int maxCombo;
    bool achieved;
};
void PrintTo(const ComboCase& c, std::ostream* os) {
    *os << c.name;
}

class ComboLevelTest : public GameManagerRulesTest,
                       public ::testing::WithParamInterface<ComboCase> {};

TEST_P(ComboLevelTest, FifthKillCallsTheFinalEnemyAndTheSixthWins) {
    const ComboCase& c = GetParam();
    GameManager& gm = Play(level("COMBO", enemies(5, "ComboEnemy") + R"(
        {"name": "Final Point", "position": [0, 0, 12]},
        {"name": "Final", "position": [0, 0, 14], "components": [{"type": "FinalComboEnemy",
            "movementSpeed": 4, "waypointTreshold": 0.2, "waypoint": "Final Point",
            "checkpointFX": "Final/Checkpoint"}],
         "children": [{"name": "Checkpoint", "active": false}]},
        {"name": "Coin A", "components": [{"type": "CollectibleItem"}]},
        {"name": "Coin B", "components": [{"type": "CollectibleItem"}]},)" +
                                              kExit));
    EXPECT_EQ(gm.LevelType, LevelType::COMBO);
    EXPECT_EQ(gm.TotalEnemies(), 6);  // the final enemy is counted before it is hidden
    pf::Object* finalEnemy = Find("Level/Final");
    auto* final = finalEnemy->get_component<FinalComboEnemy>();
    EXPECT_FALSE(finalEnemy->active_self());
    EXPECT_FALSE(Find("Level/Coin A")->active_self());
    EXPECT_FALSE(Find("Level/Coin B")->active_self());

    int kills = 0;
    for (int run : c.combos) {
        gm.ResetComboCounter();  // the runner back at its last waypoint
        for (int i = 0; i < run; ++i) {
            // A combo enemy's death counts its combo kill before it reports the kill.
            ++kills;
            pf::Object* victim = Find(("Level/Enemy " + std::to_string(kills)).c_str());
            victim->get_component<ComboEnemy>()->TakeDamage({0, 0, -1}, Hittable::InstantKill);
            const bool last = kills == 5;
            EXPECT_EQ(gm.EnemiesKilled, kills);
            EXPECT_EQ(finalEnemy->active_self(), last) << "after kill " << kills;
            EXPECT_EQ(final->Running(), last) << "after kill " << kills;
            EXPECT_FALSE(gm.Finished) << "after kill " << kills;
        }
    }
    ASSERT_EQ(kills, 5);
    EXPECT_EQ(gm.MaxCombo, c.maxCombo);
    EXPECT_EQ(gm.MaxComboAchieved, c.achieved);
    EXPECT_TRUE(Find("Level/Coin A")->active_self());
    EXPECT_TRUE(Find("Level/Coin B")->active_self());
    pf::Object* display = Find("Canvas/Max Combo");
    EXPECT_EQ(display->get_component<pf::TweenColor>()->enabled(), c.achieved);
    EXPECT_EQ(display->child(0)->get_component<pf::TweenColor>()->enabled(), c.achieved);
    EXPECT_FALSE(ExitOpen());  // a combo level ends with its final enemy, not at the exit

    // Two metres at 4 m/s: passive on the way, at its point (the checkpoint shown) after.
    engine->run_seconds(0.3f);
    EXPECT_TRUE(final->Passive());
    EXPECT_FALSE(Find("Level/Final/Checkpoint")->active_self());
    engine->run_seconds(0.4f);
    EXPECT_FALSE(final->Running());
    EXPECT_FALSE(final->Passive());
    EXPECT_TRUE(Find("Level/Final/Checkpoint")->active_self());
    EXPECT_LE(glm::distance(finalEnemy->transform().position(), glm::vec3(0, 0, 12)), 0.2f);
    EXPECT_EQ(gm.MaxCombo, c.maxCombo);  // the final enemy is no combo enemy

    final->TakeDamage({0, 0, -1}, Hittable::InstantKill);
    EXPECT_TRUE(gm.Finished);
    EXPECT_TRUE(gm.LevelWon);
    engine->run_seconds(0.6f);
    EXPECT_EQ(StateManager::currentState, State::EndGame);
}

INSTANTIATE_TEST_SUITE_P(Combos, ComboLevelTest,
                         ::testing::Values(ComboCase{"OneComboOfFive", {5}, 5, true},
                                           ComboCase{"BrokenAfterThree", {3, 2}, 3, false},
                                           ComboCase{"BrokenAfterOne", {1, 4}, 4, false}),
                         [](const ::testing::TestParamInfo<ComboCase>& info) {
                             return std::string(info.param.name);
                         });

// Content the check reports (a combo level without its final enemy) still plays: the kill that
// would call the final enemy in calls nothing, and the last combo kill wins.
TEST_F(GameManagerRulesTest, ComboLevelWithoutAFinalEnemyEndsWithItsLastKill) {
    GameManager& gm = Play(level("COMBO", enemies(3, "ComboEnemy") + kExit));
    EXPECT_EQ(gm.TotalEnemies(), 3);
    for (int i = 1; i <= 3; ++i) {
        Find(("Level/Enemy " + std::to_string(i)).c_str())
            ->get_component<ComboEnemy>()
            ->TakeDamage({0, 0, -1}, Hittable::InstantKill);
        EXPECT_EQ(gm.Finished, i == 3) << "after kill " << i;
        engine->step();
    }
    EXPECT_TRUE(gm.LevelWon);
    EXPECT_EQ(gm.MaxCombo, 3);
}

// ---- The exit with hostages --------------------------------------------------------------

enum class Event { Kill, Rescue };

struct ExitCase {
    const char* name;
    bool mission;
    std::vector<Event> events;
    std::vector<bool> openAfter;  // the exit's state after each event
};
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class HostageExitTest : public GameManagerRulesTest,
                        public ::testing::WithParamInterface<ExitCase> {};

TEST_P(HostageExitTest, ExitOpensByTheLevelsRule) {
    const ExitCase& c = GetParam();
    GameManager& gm = Play(level("HOSTAGE", enemies(3) + R"(
        {"name": "Hostage", "components": [{"type": "Hostage"}]},)" +
                                                kExit),
                           c.mission);
    EXPECT_EQ(gm.TotalEnemies(), 3);
    EXPECT_EQ(gm.TotalHostages(), 1);
    EXPECT_TRUE(Find("Canvas/Hostage Message")->active_self());
    EXPECT_FALSE(ExitOpen());
    ASSERT_EQ(c.events.size(), c.openAfter.size());
    for (size_t i = 0; i < c.events.size(); ++i) {
        if (c.events[i] == Event::Kill)
            gm.EnemyKilled();
        else
            gm.HostageRescued();
        EXPECT_EQ(ExitOpen(), c.openAfter[i]) << "after event " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hostages, HostageExitTest,
    ::testing::Values(ExitCase{"LevelRescueFirst", false, {Event::Rescue}, {true}},
                      ExitCase{"LevelKillsFirst",
                               false,
                               {Event::Kill, Event::Kill, Event::Kill},
                               {false, false, true}},
                      ExitCase{"MissionRescueFirst",
                               true,
                               {Event::Rescue, Event::Kill, Event::Kill, Event::Kill},
                               {false, false, false, true}},
                      ExitCase{"MissionKillsFirst",
                               true,
                               {Event::Kill, Event::Kill, Event::Kill, Event::Rescue},
                               {false, false, false, true}}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Two hostages to rescue and one held by a guard, who does not count.
TEST_F(GameManagerRulesTest, FinishLineNeedsEveryFreeHostage) {
    for (int rescued : {1, 2}) {
        SCOPED_TRACE("rescued " + std::to_string(rescued));
        NewRun();
        GameManager& gm = Play(level("HOSTAGE", R"(
            {"name": "Guard", "position": [3, 0, 12], "components": [{"type": "ShootoutEnemy"}]},
            {"name": "Hostage A", "components": [{"type": "Hostage"}]},
            {"name": "Hostage B", "components": [{"type": "Hostage"}]},
            {"name": "Held", "components": [{"type": "Hostage", "enemy": "Guard"}]})"));
        EXPECT_EQ(gm.TotalHostages(), 2);
        for (int i = 0; i < rescued; ++i) gm.HostageRescued();
        gm.FinishLineReached();
        EXPECT_TRUE(gm.Finished);
        EXPECT_EQ(gm.LevelWon, rescued == 2);
        EXPECT_EQ(Find("Canvas/Fail Hostage Message")->active_self(), rescued < 2);
        engine->run_seconds(0.6f);
        EXPECT_EQ(StateManager::currentState, rescued == 2 ? State::EndGame : State::Revive);
    }
}

// Placed shootout enemies count in the level's total as well as in its shootout enemies, and
// spawners add what they will bring in: the exit opens after the regular enemies alone, not
// earlier.
TEST_F(GameManagerRulesTest, ShootoutEnemiesDoNotOpenTheExitEarly) {
    GameManager& gm = Play(level("EXECUTE", enemies(2) + R"(
        {"name": "Gunman A", "components": [{"type": "ShootoutEnemy"}]},
        {"name": "Gunman B", "components": [{"type": "ShootoutEnemy"}]},
        {"name": "Door", "components": [{"type": "ShootoutEnemySpawner", "EnemiesToSpawn": 3}],
         "children": [{"name": "Point"}]},)" + kExit));
    EXPECT_EQ(gm.TotalEnemies(), 7);
    EXPECT_EQ(gm.ShootoutEnemies, 5);
    EXPECT_EQ(gm.GetRemainingEnemies(), 7);
    auto* exit = Find("Level/Exit")->get_component<EndTrigger>();
    EXPECT_FALSE(exit->IsOpen());
    gm.EnemyKilled();
    EXPECT_FALSE(exit->IsOpen());  // one regular enemy still stands
    gm.EnemyKilled();
    EXPECT_TRUE(exit->IsOpen());
}

// ---- Shootouts ---------------------------------------------------------------------------

class ShootoutTest : public GameManagerRulesTest {
protected:
    // A level with two placed shootout enemies and one inactive first-person controller; the
    // shootout is entered without the camera animation and the controller made current.
    GameManager& EnterShootout(bool withBomb, float fullTime = 40) {
        GameManager& gm = Play(
            level("EXECUTE",
                  std::string(R"(
            {"name": "Gunman A", "components": [{"type": "CountingShootoutEnemy"}]},
            {"name": "Gunman B", "components": [{"type": "CountingShootoutEnemy"}]},)") +
                      (withBomb ? R"({"name": "Bomb", "components": [{"type": "Bomb"}]},)" : "") +
                      R"({"name": "FPS", "active": false,
                "components": [{"type": "CountingFPSController"}]})"));
        EXPECT_EQ(gm.ShootoutEnemies, 2);
        EXPECT_EQ(gm.BombPresent, withBomb);
        pf::Object* fps = Find("Level/FPS");
        controller = fps->get_component<CountingFPSController>();
        gm.SwitchToFPSPlayer({pf::Ref<pf::Object>(fps)}, fullTime, false, 0, {}, {}, {}, {}, 1);
        EXPECT_TRUE(Find("Canvas/Timer Frame")->active_self());
        gm.ChangeFPSPlayer({30, -5});
        EXPECT_TRUE(fps->active_self());
        EXPECT_EQ(controller->startingRotation, glm::vec2(30, -5));
        return gm;
    }
    pf::ui::Image* Bar() {
        return Find("Canvas/Timer Frame/Timer Bar")->get_component<pf::ui::Image>();
    }
    CountingFPSController* controller = nullptr;
};

// Ten seconds of forty with a threshold of 25 %: the warning waits for 10 s or less.
TEST_F(ShootoutTest, LowTimeWarningStartsAtTheThresholdAndNotWhileFrozen) {
    GameManager& gm = EnterShootout(false);
    gm.ShootoutTimer = 10.3f;
    gm.FreezeShootoutTimer = true;
    gm.AlertShootoutEnemies(25, 4);
    EXPECT_TRUE(gm.EnemiesAlerted);
    EXPECT_EQ(Find("Level/Gunman A")->get_component<CountingShootoutEnemy>()->activations, 1);
    gm.AlertShootoutEnemies(25, 4);  // only the first call acts
    EXPECT_EQ(Find("Level/Gunman B")->get_component<CountingShootoutEnemy>()->activations, 1);

    engine->run_seconds(1.0f);  // frozen: neither the countdown nor the warning runs
    EXPECT_FLOAT_EQ(gm.ShootoutTimer, 10.3f);
    EXPECT_FALSE(gm.LowTime());

    gm.FreezeShootoutTimer = false;
    bool warned = false;
    for (int frame = 0; frame < 60 && !warned; ++frame) {
        engine->step();
        warned = gm.LowTime();
        if (!warned) {
            EXPECT_GT(gm.ShootoutTimer, 10.0f) << "frame " << frame;
        }
    }
    ASSERT_TRUE(warned);
    EXPECT_LE(gm.ShootoutTimer, 10.0f);
    EXPECT_GT(gm.ShootoutTimer, 9.9f);
    EXPECT_NEAR(Bar()->fill_amount, gm.ShootoutTimer / 40, 1e-5);

    // Freezing again holds the timer; the warning already running keeps pulsing the bar.
    gm.FreezeShootoutTimer = true;
    const float held = gm.ShootoutTimer;
    engine->run_seconds(0.5f);
    EXPECT_EQ(gm.ShootoutTimer, held);
    EXPECT_GT(Find("Canvas/Blood Frame")->get_component<pf::ui::Image>()->color.a, 0.4f);
    EXPECT_EQ(controller->falls, 0);
}

TEST_F(ShootoutTest, StartingBelowTheThresholdWarnsOnTheFirstFrame) {
    GameManager& gm = EnterShootout(false);
    gm.ShootoutTimer = 10;
    gm.AlertShootoutEnemies(25, 4);
    engine->step();
    EXPECT_TRUE(gm.LowTime());
}

struct RunOutCase {
    const char* name;
    bool finishFirst;  // the level ends before the time runs out
    int falls;
};
void PrintTo(const RunOutCase& c, std::ostream* os) {
    *os << c.name;
}

class ShootoutRunOutTest : public ShootoutTest, public ::testing::WithParamInterface<RunOutCase> {};

TEST_P(ShootoutRunOutTest, RunningOutMakesTheControllerFall) {
    GameManager& gm = EnterShootout(false);
    gm.ShootoutTimer = 0.3f;
    gm.AlertShootoutEnemies(25, 4);
    engine->step();
    if (GetParam().finishFirst) gm.LevelComplete();
    engine->run_seconds(1.0f);
    EXPECT_EQ(controller->falls, GetParam().falls);
    EXPECT_EQ(gm.ShootoutTimer <= 0, !GetParam().finishFirst);  // a finished level stops the clock
    const glm::vec4 red(1, 0, 0, 1);
    EXPECT_EQ(Bar()->color, red);  // the warning puts the bar's colour back when it ends
}

INSTANTIATE_TEST_SUITE_P(Shootouts, ShootoutRunOutTest,
                         ::testing::Values(RunOutCase{"TimeRunsOut", false, 1},
                                           RunOutCase{"LevelEndedFirst", true, 0}),
                         [](const ::testing::TestParamInfo<RunOutCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ShootoutTest, LastShootoutKillRunsToTheBombOrWins) {
    for (bool withBomb : {true, false}) {
        SCOPED_TRACE(withBomb ? "with a bomb" : "without a bomb");
        NewRun();
        GameManager& gm = EnterShootout(withBomb);
        gm.AlertShootoutEnemies(25, 4);
        engine->step();
        gm.EnemyKilled();
        EXPECT_FALSE(gm.Finished);
        EXPECT_EQ(controller->bombRuns, 0);
        gm.EnemyKilled();
        EXPECT_EQ(controller->bombRuns, withBomb ? 1 : 0);
        EXPECT_EQ(gm.Finished, !withBomb);
        EXPECT_EQ(gm.LevelWon, !withBomb);
        EXPECT_EQ(gm.EnemiesKilled, 2);
    }
}

}  // namespace
