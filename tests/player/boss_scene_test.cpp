// The boss level's opening scene and the cut-scene trigger, with the game's own boss content:
// the scene lasts the boss clip's length over its speed plus a second and no path can be drawn
// before the start marker shows; then the runner is free, the boss has become its running copy,
// which is removed after its delay. A cut-scene trigger locks the runner for the cut-scene and
// frees him where it leaves him.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "camera/timeline_handler.h"
#include "enemies/execution_boss.h"
#include "enemies/running_character.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/animation/cutscene_player_component.h"
#include "platform/content/validate.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "player/level_start_execution.h"
#include "runner_fixture.h"

namespace {

class BossSceneTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // Fixture files first, then the game's own data folder (the boss content).
        pf::set_content_reader(
            [this](const std::string& path, std::string& error) -> std::optional<std::string> {
                if (auto it = files.find(path); it != files.end()) return it->second;
                std::ifstream in("data/" + path, std::ios::binary);
                if (!in) {
                    error = "no file \"" + path + "\"";
                    return std::nullopt;
                }
                return std::string(std::istreambuf_iterator<char>(in), {});
            });
        animation = std::make_unique<pf::AnimationSystem>();
        engine->add_system(animation.get());
        Tarsel::StateManager::SetState(Tarsel::State::PreGame);
    }
    void TearDown() override {
        world().destroy_all(false);
        engine->remove_system(animation.get());
        animation.reset();
        RunnerTest::TearDown();
    }

    // The level's boss scene 6 m ahead and its start marker at the runner's feet.
    void build_boss_level() {
        build({{{"name", "Start Marker"}},
               {{"template", "templates/boss/boss_scene"},
                {"name", "Boss Scene"},
                {"position", {0, 0, 6}},
                {"set", {{"Boss:ExecutionBoss", {{"drawPoint", "Start Marker"}}}}}}});
        boss = world().find_object_of_type<ExecutionBoss>();
        ASSERT_NE(boss, nullptr);
    }
    pf::Object* marker() { return world().find("Start Marker"); }

    std::unique_ptr<pf::AnimationSystem> animation;
    ExecutionBoss* boss = nullptr;
};

TEST_F(BossSceneTest, TheSceneWaitsForTheGameThenLastsTheClipOverItsSpeedPlusASecond) {
    build_boss_level();
    ASSERT_NE(marker(), nullptr);
    EXPECT_FALSE(marker()->active_self()) << "the start marker is hidden until the scene ends";
    // On the start screen (PreGame) a drag draws nothing either.
    run_until(drag({{0, 0.9f, 1}, {0.5f, 0.9f, 2}}));
    EXPECT_TRUE(runner->WayPoints().empty());
    engine->run_seconds(1.0f);
    EXPECT_FALSE(boss->Playing()) << "the scene waits for the game state Game";
    pf::Ref<ExecutionBoss> bossRef(boss);
    auto* running = world().find_object_of_type<RunningCharacter>(true);
    ASSERT_NE(running, nullptr);
    EXPECT_FALSE(running->object().active_self());

    Tarsel::StateManager::SetState(Tarsel::State::Game);
    engine->step();
    ASSERT_TRUE(boss->Playing());
    EXPECT_TRUE(runner->IsBusy);
    EXPECT_TRUE(cam->BossExecutionPlaying);
    auto* anim = boss->get_component<pf::Animator>();
    const float expected = anim->current_clip_length(0) / anim->current_state_speed(0) + 1.0f;
    EXPECT_FLOAT_EQ(boss->SceneSeconds(), expected);
    EXPECT_GT(expected, 2.0f);

    // A drag during the scene draws nothing: the runner is busy until the marker shows.
    const double start = pf::Time::time();
    run_until(drag({{0, 0.9f, 1}, {0.5f, 0.9f, 2}, {1, 0.9f, 3}}));
    EXPECT_TRUE(runner->WayPoints().empty());
    EXPECT_FALSE(runner->IsMoving);
    while (bossRef.get() && pf::Time::time() - start < expected + 1.0) engine->step();
    const double lasted = pf::Time::time() - start;
    EXPECT_EQ(bossRef.get(), nullptr) << "the boss is removed at the end of the scene";
    // One frame passes before the wait; frames are 1/60 s.
    EXPECT_NEAR(lasted, expected, 3.0 / 60.0);
    EXPECT_TRUE(marker()->active_self());
    EXPECT_FALSE(runner->IsBusy);
    EXPECT_FALSE(cam->BossExecutionPlaying);
    EXPECT_FALSE(cam->InMoveMode) << "the camera is back in the drawing view";

    // The running copy stands where the boss stood and runs along +z.
    ASSERT_TRUE(running->object().active_self());
    EXPECT_TRUE(running->IsRunning());
    const float z0 = running->transform().position().z;
    engine->step();
    EXPECT_GT(running->transform().position().z, z0);

    // The path can be drawn now.
    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}}));
    EXPECT_FALSE(runner->WayPoints().empty());
}

TEST_F(BossSceneTest, TheRunningCopyIsRemovedAfterItsDelay) {
    build();
    pf::Object* o = world().create_object("Runner Copy");
    auto* r = o->add_component<RunningCharacter>();
    r->runningSpeed = 4;
    r->destroyDelay = 0.5f;
    pf::Ref<RunningCharacter> ref(r);
    r->StartRunning({0, 0, 1});
    engine->run_seconds(0.4f);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_NEAR(o->transform().position().z, 0.4f * 4, 0.1f);
    EXPECT_GT(glm::dot(o->transform().forward(), glm::vec3(0, 0, 1)), 0.99f);
    engine->run_seconds(0.2f);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(BossSceneTest, ABossWithoutItsPartsEndsItsSceneWithoutACrash) {
    // No controllers, victim, running copy, marker or effects: the events and the scene run on.
    build({{{"name", "Scene"},
            {"components", {{{"type", "LevelStartExecution"}}}},
            {"children", {{{"name", "Boss"}, {"components", {{{"type", "ExecutionBoss"}}}}}}}}});
    auto* b = world().find_object_of_type<ExecutionBoss>();
    ASSERT_NE(b, nullptr);
    pf::Ref<ExecutionBoss> ref(b);
    b->PlayMuzzleFlashL();
    b->PlayMuzzleFlashR();
    b->PlayKick();
    b->ZoomIn();
    b->ZoomOut();
    Tarsel::StateManager::SetState(Tarsel::State::Game);
    engine->run_seconds(1.5f);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(runner->IsBusy);
}

TEST_F(BossSceneTest, TheCutsceneLocksTheRunnerAndFreesHimWhereItLeavesHim) {
    files["animation/t_step.json"] = R"({"name": "t_step", "length": 1.0, "tracks": [
        {"path": "Model/Hips", "position": [{"time": 0, "value": [0, 0.95, 0]},
                                            {"time": 1.0, "value": [0, 0.95, 2]}]}]})";
    files["animation/t_cut.json"] =
        R"({"name": "t_cut", "tracks": [{"path": "Runner", "clip": "t_step"}]})";
    Tarsel::StateManager::SetState(Tarsel::State::Game);
    build({{{"name", "Trigger"},
            {"position", {0, 0.9, 3}},
            {"components",
             {{{"type", "BoxCollider"}, {"size", {6, 2, 0.6}}, {"isTrigger", true}},
              {{"type", "CutscenePlayer"},
               {"cutscene", "animation/t_cut"},
               {"bindings", {{{"track", "Runner"}, {"target", "Hero"}}}}},
              {{"type", "TimelineHandler"},
               {"timeline", "Trigger"},
               {"moneyObjs", {"Money"}},
               {"sameYPosition", true}}}}},
           {{"name", "Money"}}});
    pf::Object* hero = &runner->object();
    pf::Object* model = world().create_object("Model", hero);
    pf::Object* hips = world().create_object("Hips", model);
    model->transform().set_local_position({0, -0.9f, 0});
    hips->transform().set_local_position({0, 0.95f, 0});
    runner->RootBone.reset(hips);
    auto* handler = world().find_object_of_type<TimelineHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_FALSE(world().find("Money")->active_self());

    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}, {0, 0.9f, 3}, {0, 0.9f, 4}, {0, 0.9f, 5}}));
    for (int i = 0; i < 120 && !cam->TimelinePlaying; ++i) engine->step();
    ASSERT_TRUE(cam->TimelinePlaying);
    EXPECT_TRUE(handler->Triggered());
    EXPECT_TRUE(runner->IsBusy);
    EXPECT_FALSE(runner->IsMoving);
    EXPECT_TRUE(runner->get_component<pf::Rigidbody>()->isKinematic);
    EXPECT_NEAR(runner->transform().position().z, 3 - 0.4f, 1e-3f) << "placed before the volume";
    // A view switch asked for during the cut-scene is ignored.
    const bool moving = cam->InMoveMode;
    cam->ToggleMoveCamera(!moving, false);
    EXPECT_EQ(cam->InMoveMode, moving);

    for (int i = 0; i < 120 && cam->TimelinePlaying; ++i) engine->step();
    engine->run_frames(2);
    EXPECT_FALSE(cam->TimelinePlaying);
    EXPECT_FALSE(runner->IsBusy);
    EXPECT_FALSE(runner->get_component<pf::Rigidbody>()->isKinematic);
    EXPECT_TRUE(world().find("Money")->active_self());
    // Where the cut-scene left the hip bone, at the runner's own height.
    EXPECT_NEAR(runner->transform().position().z, 2.6f + 2, 0.05f);
    EXPECT_NEAR(runner->transform().position().y, 0.9f, 1e-3f);
    EXPECT_NEAR(runner->CameraTargetPos.z, 4.6f, 0.05f);
    EXPECT_NEAR(runner->StartPos().z, 4.6f, 0.05f) << "the next path starts there";
}

// A boss level without its opening scene, a boss without its parts and a level-start execution
// without a boss are authoring errors with the file and the JSON path; the game's own boss
// scene placed as the levels place it passes.
TEST_F(BossSceneTest, BossLevelsNeedTheirSceneAndTheBossItsParts) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "pathstrike_boss_check_test";
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    auto level = [&](const char* file, const char* type, const std::string& children) {
        files[file] =
            std::string(
                R"({"name": "Level", "components": [{"type": "LevelSettings", "LevelType": ")") +
            type + R"("}], "children": [)" + children + "]}";
        std::ofstream(root / file) << files[file];
    };
    level("levels/no_scene.json", "BOSS", R"({"name": "Floor"})");
    level("levels/bare_boss.json", "BOSS",
          R"({"name": "Scene", "components": [{"type": "LevelStartExecution"}],
              "children": [{"name": "Boss", "components": [{"type": "ExecutionBoss"}]}]})");
    level("levels/no_boss.json", "EXECUTE",
          R"({"name": "Scene", "components": [{"type": "LevelStartExecution"}]})");
    level(
        "levels/good.json", "BOSS",
        R"({"name": "Start Marker"}, {"template": "templates/boss/boss_scene", "name": "Boss Scene",
              "set": {"Boss:ExecutionBoss": {"drawPoint": "Start Marker"}}})");
    const auto errors = pf::validate_content(root.string());
    fs::remove_all(root);
    std::vector<std::string> texts;
    for (const auto& e : errors) texts.push_back(e.text());
    const char* expected[] = {
        "levels/no_scene.json: /: the BOSS level \"Level\" (LevelSettings LevelType BOSS) has no "
        "LevelStartExecution",
        "levels/no_scene.json: /: the BOSS level \"Level\" (LevelSettings LevelType BOSS) has no "
        "ExecutionBoss",
        "levels/bare_boss.json: /children/0/children/0: the execution boss \"Level/Scene/Boss\" "
        "needs its controllerA",
        "levels/bare_boss.json: /children/0/children/0: the execution boss \"Level/Scene/Boss\" "
        "needs its controllerB",
        "levels/bare_boss.json: /children/0/children/0: the execution boss \"Level/Scene/Boss\" "
        "needs its enemy object",
        "levels/bare_boss.json: /children/0/children/0: the execution boss \"Level/Scene/Boss\" "
        "needs an Animator",
        "levels/bare_boss.json: /children/0/children/0: the execution boss \"Level/Scene/Boss\" "
        "needs its runningBoss",
        "levels/bare_boss.json: /children/0/children/0: the execution boss \"Level/Scene/Boss\" "
        "needs its drawPoint",
        "levels/no_boss.json: /children/0: the level-start execution \"Level/Scene\" has no "
        "ExecutionBoss",
    };
    for (const char* want : expected)
        EXPECT_TRUE(
            std::any_of(texts.begin(), texts.end(),
                        [&](const std::string& t) { return t.find(want) != std::string::npos; }))
            << want << "\n in " << ::testing::PrintToString(texts);
    EXPECT_EQ(texts.size(), std::size(expected)) << ::testing::PrintToString(texts);
}

}  // namespace
