// The rules of which execution plays and what it counts: a locked execution replaced by a
// starting one, the kills a special execution reports, the combo extras killed by the double's
// events and the level total they join, and the showcase's zooms on the showcase camera.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/combo_enemy.h"
#include "enemies/enemy.h"
#include "flow/game_manager.h"
#include "level_objects/end_trigger.h"
#include "platform/content/scene_loader.h"
#include "platform/content/validate.h"
#include "player/execution_catalogue.h"
#include "player/execution_player.h"
#include "runner_fixture.h"

namespace {

constexpr const char* kClip = R"({"name": "strike", "length": 0.5, "loop": false, "tracks": []})";
constexpr const char* kController = R"({"name": "strike_controller", "parameters": [], "layers": [
    {"name": "Base", "default_state": "Execution", "states": [{"name": "Execution", "clip": "strike"}],
     "transitions": []}]})";

// An execution template named `name`: the runner's double (with `enemy1`/`enemy2` naming the
// extras it kills, when given), `victims` victims' doubles, `extras` waiting combo enemies,
// the middle point and the paired camera as the last child.
std::string execution(const std::string& name, int victims, int extras = 0,
                      const std::string& doubleFields = "") {
    std::string s = R"({"name": ")" + name + R"(", "children": [
        {"name": "Hero Double", "position": [0, 0, -0.8], "components": [
            {"type": "Animator", "controller": "animation/strike_controller"},
            {"type": "ExecutionPlayer")" +
                    (doubleFields.empty() ? "" : ", " + doubleFields) + "}]}";
    for (int i = 0; i < victims; ++i)
        s += R"(, {"name": "Enemy Double )" + std::to_string(i + 1) + R"(", "position": [)" +
             std::to_string(i) + R"(, 0, 0.8], "components": [
            {"type": "Animator", "controller": "animation/strike_controller"},
            {"type": "ExecutionEnemy"}]})";
    for (int i = 0; i < extras; ++i)
        s += R"(, {"name": "Extra )" + std::to_string(i + 1) + R"(", "position": [)" +
             std::to_string(4 * i - 2) + R"(, 0, 6], "components": [
            {"type": "ComboEnemy", "WaitForExecution": true}]})";
    s += R"(, {"name": "Middle Point"},
        {"name": "Paired Camera", "position": [2, 1.5, 0], "components": [{"type": "Camera", "depth": 1}]}]})";
    return s;
}

// The execution rank as the runner asks it: the templates listed are unlocked, `starting` is
// the one played instead of a locked one.
class StandInCatalogue : public pf::Behaviour, public ExecutionCatalogue {
public:
    std::vector<const pf::Template*> unlocked;
    const pf::Template* starting = nullptr;
    bool ExecutionIsUnlocked(const pf::Template* execution) const override {
        return std::find(unlocked.begin(), unlocked.end(), execution) != unlocked.end();
    }
    const pf::Template* GetExecutionPrefab() const override { return starting; }
    bool ForcesPairedCamera() const override { return false; }
};

class ExecutionRulesTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        files["animation/strike.json"] = kClip;
        files["animation/strike_controller.json"] = kController;
        files["templates/own.json"] = execution("Own Execution", 1);
        files["templates/starting.json"] = execution("Starting Execution", 1);
        // The kill counter: a game manager with nothing else of the main scene around it.
        manager = world().create_object("Game Manager")->add_component<GameManager>();
        Tarsel::StateManager::SetState(Tarsel::State::Game);  // its creation opens the level map
    }
    static nlohmann::json enemy(const std::string& name, glm::vec3 at, const std::string& prefab,
                                nlohmann::json fields = nlohmann::json::object()) {
        nlohmann::json e = {{"type", "Enemy"}, {"ExecutionPrefab", prefab}};
        e.update(fields);
        return {{"name", name},
                {"layer", 9},
                {"position", {at.x, at.y, at.z}},
                {"rotation", {0, 180, 0}},
                {"components", {e, {{"type", "CapsuleCollider"}, {"center", {0, 1, 0}}}}}};
    }
    const pf::Template* load(const std::string& name) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        EXPECT_TRUE(t && ctx.ok()) << name;
        held_.push_back(t);
        return t.get();
    }
    // Runs at the enemy until the runner has handed over to the execution.
    void run_into_execution() {
        const int64_t release = drag({{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}});
        run_until(release);
        for (int i = 0; i < 300 && runner->object().active_self(); ++i) engine->step();
        ASSERT_FALSE(runner->object().active_self()) << "the execution never started";
    }
    void run_until_runner_back() {
        for (int i = 0; i < 600 && !runner->object().active_self(); ++i) engine->step();
        ASSERT_TRUE(runner->object().active_self()) << "the runner never came back";
        engine->step();
    }
    void new_world() {
        world().destroy_all(false);
        engine->remove_system(physics.get());
        physics.reset();
        restart_engine();
        SetUp();
    }

    GameManager* manager = nullptr;
    std::vector<std::shared_ptr<const pf::Template>> held_;
};

// A locked execution is replaced by a starting one, unless the level uses combo mechanics or
// the enemy forces its own; an unlocked one, or any without the rank in the scene, plays as is.
TEST_F(ExecutionRulesTest, ALockedExecutionIsReplacedByAStartingOneUnlessForced) {
    struct Case {
        const char* name;
        bool catalogue, unlocked, comboMechanics, forcePlay;
        const char* played;
    };
    const Case cases[] = {
        {"locked", true, false, false, false, "Starting Execution"},
        {"unlocked", true, true, false, false, "Own Execution"},
        {"locked, combo mechanics", true, false, true, false, "Own Execution"},
        {"locked, forced by the enemy", true, false, false, true, "Own Execution"},
        {"no execution rank in the scene", false, false, false, false, "Own Execution"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_world();
        if (c.catalogue) {
            auto* catalogue = world().create_object("Unlocks")->add_component<StandInCatalogue>();
            catalogue->starting = load("templates/starting");
            if (c.unlocked) catalogue->unlocked.push_back(load("templates/own"));
        }
        build(nlohmann::json::array({enemy("Enemy", {0, 0, 5}, "templates/own",
                                           {{"ForcePlayExecution", c.forcePlay}})}),
              {{"useComboMechanics", c.comboMechanics}});
        run_into_execution();
        EXPECT_NE(world().find(c.played), nullptr);
        const char* other =
            std::string(c.played) == "Own Execution" ? "Starting Execution" : "Own Execution";
        EXPECT_EQ(world().find(other), nullptr);
    }
}

// A special execution whose template holds exactly two victims' doubles reports two kills; a
// template with any other number reports one; an ordinary execution of one victim reports one.
TEST_F(ExecutionRulesTest, KillsReportedByTheNumberOfVictimsDoubles) {
    struct Case {
        const char* name;
        bool special;
        int doubles;
        int kills;
    };
    const Case cases[] = {
        {"special, two doubles", true, 2, 2},
        {"special, three doubles", true, 3, 1},
        {"ordinary, one double", false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_world();
        files["templates/group.json"] = execution("Group Execution", c.doubles);
        if (c.special) {
            nlohmann::json group = {
                {"name", "Group"},
                {"position", {0, 0, 12}},
                {"children",
                 {enemy("Guard A", {-1, 0, 0}, "templates/group"),
                  enemy("Guard B", {1, 0, 0}, "templates/group"),
                  {{"name", "Trigger"},
                   {"position", {0, 0.9, -2}},
                   {"components",
                    {{{"type", "BoxCollider"}, {"size", {4, 2, 0.5}}, {"isTrigger", true}},
                     {{"type", "SpecialExecutionTrigger"}}}}}}}};
            build(nlohmann::json::array({group}));
            runner->StartSpecialExecution(&world().find("Group")->transform());
            ASSERT_FALSE(runner->object().active_self()) << "the special execution was not staged";
            EXPECT_TRUE(world().find("Group/Guard A") &&
                        !world().find("Group/Guard A")->active_self());
        } else {
            build(nlohmann::json::array({enemy("Enemy", {0, 0, 5}, "templates/group")}));
            run_into_execution();
        }
        EXPECT_EQ(manager->EnemiesKilled, 0) << "the kills come at the end";
        run_until_runner_back();
        EXPECT_EQ(manager->EnemiesKilled, c.kills);
    }
}

// KillEnemy1 and KillEnemy2 kill only the combo enemy the double names; an event without its
// enemy does nothing. The extras join the level's total, so their kills do not open the exit
// while the level's own enemies stand.
TEST_F(ExecutionRulesTest, KillEventsHitOnlyTheirComboEnemiesWhoJoinTheLevelTotal) {
    struct Case {
        const char* name;
        const char* fields;
        bool dead1, dead2;
    };
    const Case cases[] = {
        {"no combo enemies named", "", false, false},
        {"first only", R"("enemy1": "Extra 1")", true, false},
        {"both", R"("enemy1": "Extra 1", "enemy2": "Extra 2")", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_world();
        files["templates/extras.json"] = execution("Extras Execution", 1, 2, c.fields);
        nlohmann::json exit = {
            {"name", "Exit"},
            {"position", {0, 0, 25}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 2, 1}}},
              {{"type", "EndTrigger"}}}},
            {"children", {{{"name", "Marker"}}}}};
        build(nlohmann::json::array({enemy("Enemy A", {0, 0, 5}, "templates/extras"),
                                     enemy("Enemy B", {-10, 0, 20}, ""),
                                     enemy("Enemy C", {10, 0, 20}, ""), exit}));
        manager->SetTutorialState(false);
        ASSERT_EQ(manager->TotalEnemies(), 3);
        run_into_execution();
        const int named = int(c.dead1) + int(c.dead2);
        EXPECT_EQ(manager->TotalEnemies(), 3 + named) << "the named extras join the level";

        ExecutionPlayer* xp = world().find_object_of_type<ExecutionPlayer>();
        ASSERT_NE(xp, nullptr);
        auto* extra1 = world().find("Extras Execution/Extra 1")->get_component<ComboEnemy>();
        auto* extra2 = world().find("Extras Execution/Extra 2")->get_component<ComboEnemy>();
        xp->KillEnemy1();  // as the animation's events call them
        xp->KillEnemy2();
        EXPECT_EQ(extra1->IsDead, c.dead1);
        EXPECT_EQ(extra2->IsDead, c.dead2);
        EXPECT_EQ(manager->EnemiesKilled, named);
        run_until_runner_back();
        EXPECT_EQ(manager->EnemiesKilled, named + 1);
        EndTrigger* end = world().find_object_of_type<EndTrigger>(true);
        ASSERT_NE(end, nullptr);
        EXPECT_FALSE(end->IsOpen()) << "two of the level's enemies still stand";
    }
}

// The win screen's showcase double is filmed by the showcase camera: its zoom events move that
// camera, not the level's hidden one; a started double zooms the level's camera.
TEST_F(ExecutionRulesTest, ShowcaseZoomsGoToTheShowcaseCamera) {
    build(nlohmann::json::array(
        {{{"name", "Showcase Camera"},
          {"components",
           {{{"type", "Camera"}}, {{"type", "CameraController"}, {"isSubCamera", true}}}}}}));
    auto* showcase = world().find("Showcase Camera")->get_component<CameraController>();
    ASSERT_NE(showcase, nullptr);
    ASSERT_NE(showcase, cam);
    pf::Object* shown = pf::instantiate(world(), *load("templates/own"));
    ASSERT_NE(shown, nullptr);
    ExecutionPlayer* xp = shown->get_component_in_children<ExecutionPlayer>();
    ASSERT_NE(xp, nullptr);
    ASSERT_FALSE(xp->Started());
    const glm::vec3 mainBefore = cam->ExecutionOffset();
    xp->ZoomIn();
    EXPECT_EQ(showcase->ExecutionOffset(), showcase->executionCloseOffset);
    EXPECT_EQ(cam->ExecutionOffset(), mainBefore);
    xp->ZoomOut();
    EXPECT_EQ(showcase->ExecutionOffset(), showcase->executionFarOffset);
}

// Execution templates without the runner's double or the paired camera, named by an enemy or
// by the catalogue, a double's kill event without its combo extra (or an extra no event
// kills), and special-execution groups too small or with too few victims' doubles,
// are authoring errors with the file and the JSON path; a complete group passes.
TEST_F(ExecutionRulesTest, BrokenExecutionTemplatesAndGroupsAreReportedWithFileAndPath) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "pathstrike_execution_check_test";
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    fs::create_directories(root / "catalogue");
    auto write = [&](const std::string& file, const std::string& text) {
        files[file] = text;
        std::ofstream(root / file) << text;
    };
    files["templates/v/blood.json"] = R"({"name": "Blood"})";
    files["templates/v/ragdoll.json"] = R"({"name": "Ragdoll"})";
    files["templates/v/good.json"] = execution("Good", 2);
    files["templates/v/one_victim.json"] = execution("One Victim", 1);
    files["templates/v/no_player.json"] = R"({"name": "No Player", "children": [
        {"name": "Enemy Double", "components": [{"type": "ExecutionEnemy"}]},
        {"name": "Paired Camera", "components": [{"type": "Camera"}]}]})";
    files["templates/v/no_camera.json"] = R"({"name": "No Camera", "children": [
        {"name": "Hero Double", "components": [{"type": "ExecutionPlayer"}]},
        {"name": "Enemy Double", "components": [{"type": "ExecutionEnemy"}]}]})";
    // A double whose clip kills the first extra without naming it, and one naming an extra no
    // event kills.
    files["animation/kill_one.json"] = R"({"name": "kill_one", "length": 0.5, "loop": false,
        "tracks": [], "events": [{"time": 0.2, "operation": "KillEnemy1"}]})";
    files["animation/kill_one_controller.json"] = R"({"name": "kill_one_controller",
        "parameters": [], "layers": [{"name": "Base", "default_state": "Execution",
        "states": [{"name": "Execution", "clip": "kill_one"}], "transitions": []}]})";
    std::string killsUnnamed = execution("Kills Unnamed", 1, 1);
    const std::string strike = "animation/strike_controller";
    killsUnnamed.replace(killsUnnamed.find(strike), strike.size(), "animation/kill_one_controller");
    files["templates/v/kills_unnamed.json"] = killsUnnamed;
    files["templates/v/named_unkilled.json"] =
        execution("Named Unkilled", 1, 1, R"("enemy1": "Extra 1")");
    for (int i = 1; i <= 2; ++i)
        files["sprites/rank_" + std::to_string(i) + ".png"] = "\x89PNG\r\n\x1a\n";
    // An enemy the enemy checks accept, at `path` in its level, carrying `prefab`.
    auto guard = [](const std::string& name, const std::string& path, const std::string& prefab) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "Enemy",
            "fixedBloodParticles": "templates/v/blood", "ragdollPrefab": "templates/v/ragdoll",
            "sunglasses": ")" +
               path + R"(/Glasses", "ExecutionPrefab": ")" + prefab + R"("}],
            "children": [{"name": "Glasses"}]})";
    };
    auto level = [&](const std::string& file, const std::string& children) {
        write(file,
              R"({"name": "Level", "components": [{"type": "LevelSettings"}], "children": [)" +
                  children + "]}");
    };
    const std::string trigger =
        R"({"name": "Trigger", "components": [{"type": "BoxCollider", "isTrigger": true},
            {"type": "SpecialExecutionTrigger"}]})";
    auto group = [&](const std::vector<std::string>& prefabs) {
        std::string s = R"({"name": "Group", "children": [)";
        for (size_t i = 0; i < prefabs.size(); ++i)
            s += guard("Guard " + std::string(1, char('A' + i)),
                       "Group/Guard " + std::string(1, char('A' + i)), prefabs[i]) +
                 ", ";
        return s + trigger + "]}";
    };
    level("levels/no_player.json", guard("Enemy", "Enemy", "templates/v/no_player"));
    level("levels/no_camera.json", guard("Enemy", "Enemy", "templates/v/no_camera"));
    level("levels/extras.json", guard("Enemy A", "Enemy A", "templates/v/kills_unnamed") + ", " +
                                    guard("Enemy B", "Enemy B", "templates/v/named_unkilled"));
    level("levels/small_group.json", group({"templates/v/good"}));
    level("levels/short_template.json", group({"templates/v/one_victim", "templates/v/good"}));
    level("levels/good.json", guard("Enemy", "Enemy", "templates/v/good") + ", " +
                                  group({"templates/v/good", "templates/v/one_victim"}));
    write("catalogue/executions.json",
          R"({"$type": "ExecutionUnlockData", "RankList": ["rank_1", "rank_2"], "ExecutionList": [
              {"ExecutionPrefab": "templates/v/good"}, {"ExecutionPrefab": "templates/v/no_camera"}],
              "StartingUnlockedExecutions": 1, "ProgressIncreasePerLevel": 30})");
    const auto errors = pf::validate_content(root.string());
    fs::remove_all(root);
    std::vector<std::string> texts;
    for (const auto& e : errors) texts.push_back(e.text());
    const char* expected[] = {
        "levels/no_player.json: /children/0: the enemy \"Level/Enemy\" (ExecutionPrefab) names the "
        "execution template \"templates/v/no_player\", which has no ExecutionPlayer",
        "levels/no_camera.json: /children/0: the enemy \"Level/Enemy\" (ExecutionPrefab) names the "
        "execution template \"templates/v/no_camera\", which has no camera",
        "levels/small_group.json: /children/0/children/1: the special-execution trigger "
        "\"Level/Group/Trigger\" is in the group \"Level/Group\" with 1 enemy (expected at least "
        "two)",
        "levels/short_template.json: /children/0/children/2: the special-execution trigger "
        "\"Level/Group/Trigger\": the execution template \"templates/v/one_victim\" of the first "
        "enemy "
        "\"Level/Group/Guard A\" holds 1 ExecutionEnemy doubles (expected one per group enemy, 2)",
        "catalogue/executions.json: /ExecutionList/1/ExecutionPrefab: execution 1 names the "
        "execution "
        "template \"templates/v/no_camera\", which has no camera",
        "levels/extras.json: /children/0: the enemy \"Level/Enemy A\" (ExecutionPrefab) names the "
        "execution template \"templates/v/kills_unnamed\", whose double fires KillEnemy1 without "
        "naming its enemy1",
        "levels/extras.json: /children/1: the enemy \"Level/Enemy B\" (ExecutionPrefab) names the "
        "execution template \"templates/v/named_unkilled\", whose double names its enemy1 but "
        "never fires KillEnemy1",
    };
    for (const char* want : expected)
        EXPECT_TRUE(
            std::any_of(texts.begin(), texts.end(),
                        [&](const std::string& t) { return t.find(want) != std::string::npos; }))
            << want << "\n in " << ::testing::PrintToString(texts);
    EXPECT_EQ(texts.size(), std::size(expected)) << ::testing::PrintToString(texts);
}

// The content the checks report still plays: a template without the runner's double makes the
// runner shoot the enemy down instead, one without a camera plays and hands back without a pose.
TEST_F(ExecutionRulesTest, TemplatesTheChecksReportStillPlay) {
    files["templates/no_player.json"] = R"({"name": "No Player", "children": [
        {"name": "Enemy Double", "components": [{"type": "ExecutionEnemy"}]},
        {"name": "Paired Camera", "components": [{"type": "Camera"}]}]})";
    std::string noCamera = execution("No Camera", 1);
    const std::string middle = R"({"name": "Middle Point"})";
    noCamera.erase(noCamera.find(middle) + middle.size());  // the camera came after it
    files["templates/no_camera.json"] = noCamera + "]}";
    for (const char* prefab : {"templates/no_player", "templates/no_camera"}) {
        SCOPED_TRACE(prefab);
        new_world();
        build(nlohmann::json::array({enemy("Enemy", {0, 0, 5}, prefab)}));
        const int64_t release = drag({{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}});
        run_until(release);
        engine->run_seconds(6);
        EXPECT_TRUE(runner->object().active_self());
        EXPECT_EQ(world().find_object_of_type<ExecutionPlayer>(), nullptr);
        EXPECT_EQ(manager->EnemiesKilled, 1) << "executed, or shot down instead";
    }
}

}  // namespace
