/*
 * Tests a solver that turns a shoulder and an elbow so that the hand meets a target. The fixture
 * builds the arm from a template and registers the animation system, so stepping the engine solves
 * the arm and the tests compare world positions afterwards. Some tests call the solver directly to
 * check its weight and its failure result. The last test checks the rotation helper by itself.
 */
#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/content/scene_loader.h"
#include "platform/ik/two_bone_ik.h"

namespace pf {
namespace {

// A shoulder at (0, 2, 0) with an upper arm of 1 m and a forearm of 0.8 m along +x.
class TwoBoneIKTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->add_system(&system);
        // Child positions are relative to Boss at height 2, so the target stands at (1.2, 2.5, 0)
        // in the world. That is sqrt(1.44 + 0.25) = 1.3 m from the shoulder, inside the arm's
        // reach of 1.8 m.
        files["templates/arm.json"] = R"({"name": "Boss", "position": [0, 2, 0],
          "components": [{"type": "TwoBoneIK", "root": "Shoulder", "mid": "Shoulder/Elbow",
                          "tip": "Shoulder/Elbow/Hand", "target": "Target", "pole": "Pole"}],
          "children": [
            {"name": "Shoulder", "children": [{"name": "Elbow", "position": [1, 0, 0],
              "children": [{"name": "Hand", "position": [0.8, 0, 0]}]}]},
            {"name": "Target", "position": [1.2, 0.5, 0]},
            {"name": "Pole", "position": [0.5, 0, 3]}]})";
        LoadContext ctx("test");
        auto t = load_template("templates/arm", ctx);
        // The message is evaluated only when the check fails, so errors()[0] is not read from an
        // empty list.
        ASSERT_TRUE(ctx.ok()) << ctx.errors()[0].text();
        boss = instantiate(world(), *t);
        ASSERT_NE(boss, nullptr);
        ik = boss->get_component<TwoBoneIK>();
    }
    // The system is a member of this fixture and the engine holds a pointer to it, so it is
    // unregistered before the base fixture ends.
    void TearDown() override {
        engine->remove_system(&system);
        EngineTest::TearDown();
    }
    // World position of a descendant of Boss. The path must exist, because the result of find is
    // used without a check.
    glm::vec3 pos(const char* path) { return boss->find(path)->transform().position(); }
    AnimationSystem system;
    Object* boss = nullptr;
    TwoBoneIK* ik = nullptr;
};

TEST_F(TwoBoneIKTest, ReachesAReachableTargetBendingTowardsThePole) {
    engine->step();
    const glm::vec3 s = pos("Shoulder"), e = pos("Shoulder/Elbow"), h = pos("Shoulder/Elbow/Hand");
    EXPECT_NEAR(glm::distance(h, pos("Target")), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(s, e), 1.0f, 1e-4f);  // bones keep their lengths
    EXPECT_NEAR(glm::distance(e, h), 0.8f, 1e-4f);
    EXPECT_GT(e.z, 0.3f);  // the elbow points at the pole (+z side)
    // Moving the target is followed on the next frame, from any starting pose.
    boss->find("Target")->transform().set_position({-0.5f, 2.8f, 0.6f});
    // The new target is about 1.12 m from the shoulder, so it is in reach too; the arm starts from
    // the pose the first step left.
    engine->step();
    EXPECT_NEAR(glm::distance(pos("Shoulder/Elbow/Hand"), pos("Target")), 0.0f, 1e-4f);
}

TEST_F(TwoBoneIKTest, StretchesStraightTowardsAnUnreachableTarget) {
    // 10 m away along +z, far beyond the two bones' 1 + 0.8 = 1.8 m.
    boss->find("Target")->transform().set_position({0.0f, 2.0f, 10.0f});
    engine->step();
    const glm::vec3 s = pos("Shoulder"), e = pos("Shoulder/Elbow"), h = pos("Shoulder/Elbow/Hand");
    EXPECT_NEAR(h.z - s.z, 1.8f, 1e-3f);  // full reach along the line to the target
    EXPECT_NEAR(glm::length(glm::vec2(h.x - s.x, h.y - s.y)), 0.0f, 1e-3f);
    // The bones keep their lengths; the arm gets longer only by straightening, not by stretching.
    EXPECT_NEAR(glm::distance(s, e) + glm::distance(e, h), 1.8f, 1e-3f);
}

TEST_F(TwoBoneIKTest, WeightAndEnabledSwitch) {
    const glm::vec3 rest = pos("Shoulder/Elbow/Hand");
    ik->set_enabled(false);
    engine->run_frames(3);
    // Compared exactly: a disabled solver, and below one of weight 0, must leave the pose
    // untouched, not merely close.
    EXPECT_EQ(pos("Shoulder/Elbow/Hand"), rest);
    ik->set_enabled(true);
    ik->weight = 0.0f;
    engine->step();
    EXPECT_EQ(pos("Shoulder/Elbow/Hand"), rest);
    ik->weight = 0.5f;
    // Called directly, without a pole, on an arm still at rest. At half weight the hand must have
    // left the rest pose and yet not have arrived.
    ASSERT_TRUE(ik->solve(pos("Target"), nullptr, 0.5f));
    const glm::vec3 half = pos("Shoulder/Elbow/Hand");
    EXPECT_GT(glm::distance(half, rest), 0.05f);
    EXPECT_GT(glm::distance(half, pos("Target")), 0.05f);
}

TEST_F(TwoBoneIKTest, SolvesAfterAnimationAndCopesWithAMissingChain) {
    // An animator swinging the shoulder each frame: the solver still wins.
    files["animation/swing.json"] = R"({"name": "swing", "length": 1, "loop": true, "tracks": [
        {"path": "Shoulder", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]}]})";
    files["animation/boss.json"] =
        R"({"name": "boss", "layers": [{"name": "Base", "states": [{"name": "S", "clip": "swing"}]}]})";
    auto* anim = boss->add_component<Animator>();
    ASSERT_TRUE(anim->set_controller("animation/boss"));
    // The clip alone would turn the shoulder through 90 degrees in a second and carry the hand off
    // the target. Checking after each step catches a solver that runs before the animation.
    for (int i = 0; i < 20; ++i) {
        engine->step();
        ASSERT_NEAR(glm::distance(pos("Shoulder/Elbow/Hand"), pos("Target")), 0.0f, 1e-4f) << i;
    }
    // Without its middle joint the chain cannot be solved, and solve reports that by returning
    // false.
    ik->mid.reset();
    EXPECT_FALSE(ik->solve(pos("Target"), nullptr, 1.0f));
    engine->step();  // warns, does not crash
}

TEST(RotationBetween, TurnsOneDirectionOntoAnother) {
    // The lengths differ on purpose, since only directions count. Opposite and equal directions
    // are included because their cross product is zero and gives no axis to turn about.
    const glm::vec3 cases[][2] = {{{1, 0, 0}, {0, 1, 0}},
                                  {{0, 0, 2}, {0, 0, -3}},
                                  {{1, 1, 0}, {1, 1, 0}},
                                  {{0, 1, 0}, {0, -1, 0}}};
    for (const auto& c : cases) {
        const glm::vec3 turned = rotation_between(c[0], c[1]) * glm::normalize(c[0]);
        EXPECT_NEAR(glm::distance(turned, glm::normalize(c[1])), 0.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace pf
