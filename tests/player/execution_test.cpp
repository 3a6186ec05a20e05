// The runner's executions: staging a template in the enemy's place, the paired camera kept or
// handed back, the modifier's flags, and the freeze-frame's time-scale ramp.
#include <gtest/gtest.h>

#include "camera/freeze_frame.h"
#include "enemies/enemy.h"
#include "enemies/execution_enemy.h"
#include "platform/graphics/camera_component.h"
#include "player/execution_player.h"
#include "runner_fixture.h"

namespace {

// Each test builds a small scene from in-memory JSON, steps the engine by hand and checks the
// state left behind. The fixture adds the clip, controller and execution template to the runner's
// files, drags the runner at an enemy and watches the runner object's active flag: off means the
// execution has taken over, on means it has handed back. The last test leaves the runner alone and
// drives a freeze-frame through the global time scale.
constexpr const char* kClip = R"({"name": "strike", "length": 0.5, "loop": false, "tracks": []})";
constexpr const char* kController = R"({"name": "strike_controller", "parameters": [], "layers": [
    {"name": "Base", "default_state": "Execution", "states": [{"name": "Execution", "clip": "strike"}],
     "transitions": []}]})";
// One double of each side, a freeze-frame and the paired camera as the root's last child.
constexpr const char* kExecution = R"({"name": "Execution", "children": [
    {"name": "Hero Double", "position": [0, 0, -0.8], "components": [
        {"type": "Animator", "controller": "animation/strike_controller"}, {"type": "ExecutionPlayer"}]},
    {"name": "Enemy Double", "position": [0, 0, 0.8], "rotation": [0, 180, 0], "components": [
        {"type": "Animator", "controller": "animation/strike_controller"}, {"type": "ExecutionEnemy"}]},
    {"name": "Freeze Frame", "components": [{"type": "FreezeFrame"}]},
    {"name": "Paired Camera", "position": [2, 1.5, 0], "components": [{"type": "Camera", "depth": 1}]}]})";

class ExecutionTest : public RunnerTest {
protected:
    // The first test calls this again after restarting the engine; assigning by key lets the same
    // entries be set twice.
    void SetUp() override {
        RunnerTest::SetUp();
        files["animation/strike.json"] = kClip;
        files["animation/strike_controller.json"] = kController;
        files["templates/strike.json"] = kExecution;
    }
    // The given fields override or extend the Enemy component alone, not the object around it. By
    // default the enemy stands at z = 5, turned 180 degrees to face a runner coming along +z.
    static nlohmann::json enemy(nlohmann::json fields = nlohmann::json::object()) {
        nlohmann::json e = {{"type", "Enemy"}, {"ExecutionPrefab", "templates/strike"}};
        e.update(fields);
        return {{"name", "Enemy"},
                {"layer", 9},
                {"position", {0, 0, 5}},
                {"rotation", {0, 180, 0}},
                {"components", {e, {{"type", "CapsuleCollider"}, {"center", {0, 1, 0}}}}}};
    }
    // Runs at the enemy until the runner has handed over to the execution.
    void run_into_execution() {
        const int64_t release = drag({{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}});
        run_until(release);
        // The cap of 300 frames turns an execution that never starts into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 300 && runner->object().active_self(); ++i) engine->step();
        ASSERT_FALSE(runner->object().active_self()) << "the execution never started";
    }
    void run_until_runner_back() {
        for (int i = 0; i < 600 && !runner->object().active_self(); ++i) engine->step();
        ASSERT_TRUE(runner->object().active_self()) << "the runner never came back";
        // One more frame lets the camera ease away from the pose it took, which the distance check
        // relies on.
        engine->step();
    }
};

TEST_F(ExecutionTest, PairedCameraOffStaysAndOnIsDestroyedAfterTheHandBack) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept camera" : "switched-off camera");
        // Both cases run inside one test, so the second needs a new engine and its files
        // registered again.
        restart_engine();
        SetUp();
        build(nlohmann::json::array({enemy({{"EnableExecutionCamera", keep}})}));
        run_into_execution();
        // The true also finds inactive objects; the enemy is already switched off here and a plain
        // search would miss it.
        Enemy* e = world().find_object_of_type<Enemy>(true);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->IsDead);
        EXPECT_FALSE(e->object().active_self());  // deactivated, not destroyed
        pf::Object* paired = world().find("Execution/Paired Camera");
        ASSERT_NE(paired, nullptr);
        EXPECT_EQ(paired->get_component<pf::Camera>()->enabled(), keep);
        ExecutionPlayer* xp = world().find_object_of_type<ExecutionPlayer>();
        ASSERT_NE(xp, nullptr);
        EXPECT_TRUE(xp->Started());
        // Copied by value, as are the camera's pose and the distance, because the double, and in
        // the kept case the paired camera, are gone by the time they are compared.
        const glm::vec3 spot = xp->transform().position();
        const glm::vec3 pairedPose = paired->transform().position();
        const float before = glm::distance(cam->transform().position(), pairedPose);

        run_until_runner_back();
        // Back at the double's spot, at the height it had before; the double is gone, the
        // victim's double stays as the corpse.
        const glm::vec3 at = runner->transform().position();
        EXPECT_NEAR(at.x, spot.x, 1e-3);
        EXPECT_NEAR(at.z, spot.z, 1e-3);
        EXPECT_NEAR(at.y, 0.9f, 1e-3);
        EXPECT_EQ(world().find_object_of_type<ExecutionPlayer>(), nullptr);
        EXPECT_NE(world().find_object_of_type<ExecutionEnemy>(), nullptr);
        EXPECT_EQ(world().find("Execution/Paired Camera") != nullptr, !keep);
        if (keep) {
            // The main camera took the paired camera's pose, then eased one frame back.
            const float after = glm::distance(cam->transform().position(), pairedPose);
            EXPECT_LT(after, before * 0.5f) << "before " << before << ", after " << after;
        }
        // The objects go first, then the engine lets go of the physics system, and only then is
        // the pointer reset; resetting earlier would leave nothing to pass to the removal.
        world().destroy_all(false);
        engine->remove_system(physics.get());
        physics.reset();
    }
}

TEST_F(ExecutionTest, ModifierFlagsKeepTheCameraAndFreezeTheNextExecutionAndAreConsumed) {
    // The trigger box is 0.5 deep around z = 1, so it spans z = 0.75 to 1.25 and the runner
    // crosses it before reaching the enemy at z = 5.
    nlohmann::json modifier = {
        {"name", "Modifier"},
        {"position", {0, 0.9, 1.0}},
        {"components",
         {{{"type", "BoxCollider"}, {"size", {6, 2, 0.5}}, {"isTrigger", true}},
          {{"type", "ExecutionModifier"},
           {"applyPairedCamera", true},
           {"applySlowMotion", true}}}}};
    // The enemy sets no camera field of its own, so the enabled paired camera below comes from the
    // modifier's flag.
    build(nlohmann::json::array({modifier, enemy()}));
    run_into_execution();
    EXPECT_EQ(world().find("Modifier"), nullptr);
    EXPECT_FALSE(runner->ForcePairedCamera);
    EXPECT_FALSE(runner->ForceSlowMotion);
    ExecutionPlayer* xp = world().find_object_of_type<ExecutionPlayer>();
    ASSERT_NE(xp, nullptr);
    EXPECT_TRUE(xp->EnableFreezeCamera);
    EXPECT_TRUE(world().find("Execution/Paired Camera")->get_component<pf::Camera>()->enabled());
    EXPECT_FLOAT_EQ(xp->Delay, runner->delayAfterExecution);
}

TEST_F(ExecutionTest, FreezeFrameRampsDownAndBackEndingExactlyOnItsTargets) {
    build(nlohmann::json::array(
        {{{"name", "Freeze"},
          {"components",
           {{{"type", "FreezeFrame"}, {"timeScale", 0.2}, {"timeScaleLerpDuration", 0.1}}}}}}));
    FreezeFrame* f = world().find_object_of_type<FreezeFrame>();
    ASSERT_NE(f, nullptr);
    // The time scale is global, so the ramp's starting value is set here and not taken from
    // whatever ran before.
    pf::Time::set_time_scale(1);
    f->StartFreezeFrame();
    engine->step();
    const float midway = pf::Time::time_scale();
    // Strictly between the ends: after one frame the ramp from 1 to 0.2 has begun but has not
    // jumped to its target.
    EXPECT_LT(midway, 1.0f);
    EXPECT_GT(midway, 0.2f);
    engine->run_frames(20);
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 0.2f);
    f->StopFreezeFrame();
    engine->run_frames(20);
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 1.0f);
}

}  // namespace
