// The path-drawing runner: drawing waypoints, running, gliding back, bursts, draw points, the
// one-shot guards and the disguise pickup.
#include <gtest/gtest.h>

#include "enemies/enemy.h"
#include "level_objects/disguise.h"
#include "platform/core/world.h"
#include "platform/graphics/line_renderer_component.h"
#include "platform/physics/collider.h"
#include "player/draw_point.h"
#include "runner_fixture.h"

namespace {

// Layer 9 is the bit 1 << 9 = 512, the runner's enemyLM, so he can see this enemy. The 1.8 m
// capsule centred at 0.9 stands on the floor. The Enemy component must stay second, because a test
// below changes components[1].
nlohmann::json enemy_at(const char* name, float x, float z, int hp = 1) {
    return {{"name", name},
            {"layer", 9},
            {"position", {x, 0.9, z}},
            {"components",
             {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
              {{"type", "Enemy"}, {"maxHP", hp}}}}};
}

TEST_F(RunnerTest, DrawingDropsWaypointsSlowsTimeAndReleaseStartsTheRun) {
    build();
    // Without a release, drag returns the frame after the last move, so the path is still being
    // drawn when run_until comes back.
    const int64_t up = drag({{0, 0.9f, 1}, {0, 0.9f, 2}, {1, 0.9f, 3}}, false);
    run_until(up);
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 0.25f);
    ASSERT_EQ(runner->WayPoints().size(), 3u);
    // The first waypoint also ends the first-segment line; later ones only extend the path line.
    EXPECT_EQ(runner->StartLine()->position_count(), 2);
    // One point more than the three waypoints.
    EXPECT_EQ(runner->PathLine()->position_count(), 4);
    EXPECT_NEAR(runner->WayPoints()[0].y, 0.9f, 1e-4f) << "waypoints keep the runner's height";
    // The tolerance covers the way of the point to the screen and back to the floor.
    EXPECT_NEAR(runner->WayPoints()[2].x, 1.0f, 0.05f);
    EXPECT_NEAR(runner->WayPoints()[2].z, 3.0f, 0.05f);
    // The release is due on the next frame; two steps carry the engine through it before the
    // checks.
    input.add(pf::Time::frame_count() + 1, pf::PointerEvent::Kind::Up, screen_of({1, 0.9f, 3}));
    engine->step();
    engine->step();
    EXPECT_TRUE(runner->IsMoving);
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 1.0f);
}

TEST_F(RunnerTest, ShortDragDropsNothingAndReleaseLeavesTheRunnerStanding) {
    build();
    // 0.05 m on the floor is far less than 0.1 inch on screen.
    run_until(drag({{0, 0.9f, 0.02f}, {0, 0.9f, 0.05f}}));
    engine->step();
    EXPECT_TRUE(runner->WayPoints().empty());
    EXPECT_FALSE(runner->IsMoving);
    // Drawing slows time even when no waypoint comes of it, so the release has to restore the
    // scale here too.
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 1.0f);
}

TEST_F(RunnerTest, PathEndGlidesBackToTheStart) {
    build();
    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}, {0, 0.9f, 3}}));
    bool reached = false;
    // Ends early once the runner has been far along the path and is idle again. Without reached,
    // the loop could stop before the run had begun, when he is idle as well.
    for (int i = 0; i < 180 && !(reached && !runner->IsBusy && !runner->IsMoving); ++i) {
        engine->step();
        reached = reached || runner->transform().position().z > 2.2f;
    }
    EXPECT_TRUE(reached) << "the runner ran the path";
    EXPECT_FALSE(runner->IsBusy);
    EXPECT_FALSE(runner->IsMoving);
    EXPECT_NEAR(glm::distance(runner->transform().position(), glm::vec3(0, 0.9f, 0)), 0.0f, 1e-3f);
}

TEST_F(RunnerTest, LockReturnKeepsRunningPastTheLastWaypoint) {
    build();
    const int64_t up = drag({{0, 0.9f, 1}, {0, 0.9f, 2}});
    run_until(up);
    runner->LockReturn = true;  // as the final phase of a combo level sets it after the release
    // At 5 m/s these 60 frames, about a second, carry him some 5 m, past the last waypoint at z =
    // 2.
    engine->run_frames(60);
    EXPECT_TRUE(runner->IsMoving);
    EXPECT_GT(runner->transform().position().z, 3.0f);
}

TEST_F(RunnerTest, BurstKillStopsTheRunnerWhereItStands) {
    build(nlohmann::json::array({enemy_at("Enemy", 0, 5)}));
    // The enemy at z = 5 comes within the attackRadius of 3 at about z = 2, so the burst begins
    // before the path ends at z = 4.
    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}, {0, 0.9f, 3}, {0, 0.9f, 4}}));
    for (int i = 0; i < 240 && world().find_object_of_type<Enemy>(); ++i) engine->step();
    EXPECT_EQ(world().find_object_of_type<Enemy>(), nullptr) << "the burst killed the enemy";
    engine->run_frames(30);
    EXPECT_FALSE(runner->IsMoving);
    EXPECT_FALSE(runner->IsBusy) << "no glide back after a burst kill";
    EXPECT_GT(runner->StartPos().z, 0.5f) << "the spot of the kill is the new start";
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 1.0f);
}

TEST_F(RunnerTest, EnemiesThatMayNotBeAttackedAreLeftAlone) {
    nlohmann::json e = enemy_at("Enemy", 0, 3);
    // The path ends 1 m from this enemy, well inside the attack radius, so only this flag holds
    // the burst back.
    e["components"][1]["DisableExecution"] = true;
    build(nlohmann::json::array({e}));
    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}}));
    engine->run_frames(60);
    // 5 is the movementSpeed given to the runner by build.
    EXPECT_EQ(runner->Speed(), 5.0f) << "no burst started";
    EXPECT_NE(world().find_object_of_type<Enemy>(), nullptr);
}

TEST_F(RunnerTest, DrawPointOpensWhenItsEnemiesAreDeadAndStopsTheRunner) {
    nlohmann::json point = {{"name", "Point"},
                            {"position", {0, 0.9, 2}},
                            {"components",
                             {{{"type", "SphereCollider"}, {"radius", 0.6}, {"isTrigger", true}},
                              {{"type", "DrawPoint"}, {"enemies", {"Guard"}}}}},
                            {"children", {{{"name", "Marker"}}}}};
    // The enemies' paths are scene paths here: the point is a root of its own.
    point["components"][1]["enemies"] = {"Guard"};
    // Guard stands about 10 m from the runner, out of his attack radius, so the test alone decides
    // when it dies.
    build({enemy_at("Guard", 6, 8), point});
    auto* dp = world().find_object_of_type<DrawPoint>(true);
    ASSERT_NE(dp, nullptr);
    EXPECT_FALSE(dp->IsOpen());
    EXPECT_FALSE(world().find("Point/Marker")->active_self());
    // One point of damage kills, as enemy_at gives 1 hit point by default.
    world().find_object_of_type<Enemy>()->TakeDamage({0, 0, 1}, 1);
    // Called by hand, so the opening does not depend on when the game itself would check.
    dp->CheckIfEnemiesDead();
    EXPECT_TRUE(dp->IsOpen());
    EXPECT_TRUE(world().find("Point/Marker")->active_self());
    // The path leads on to z = 4, through the point at z = 2, so a stop before z = 3 can only come
    // from the point.
    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}, {0, 0.9f, 3}, {0, 0.9f, 4}}));
    engine->run_frames(60);
    EXPECT_EQ(world().find("Point"), nullptr) << "the point is used up";
    EXPECT_FALSE(runner->IsMoving);
    EXPECT_TRUE(runner->ExecutedOnce());
    // The camera target takes the point's z, not the spot where the runner halted.
    EXPECT_NEAR(runner->CameraTargetPos.z, 2.0f, 1e-4f);
    EXPECT_LT(runner->transform().position().z, 3.0f)
        << "stopped at the point, not at the path end";
}

TEST_F(RunnerTest, OneShotGuards) {
    build();
    runner->ToggleLock(true, false);
    EXPECT_TRUE(runner->IsBusy);
    // Cleared by hand so that a second lock taking effect would show as IsBusy turning true again.
    runner->IsBusy = false;
    runner->ToggleLock(true, false);  // already locked: nothing happens
    EXPECT_FALSE(runner->IsBusy);
    runner->EndLevel(false);
    EXPECT_TRUE(runner->Finished());
    runner->TakeDamage({0, 0, 1}, Hittable::InstantKill);
    // Gives a death that takes effect a frame later the chance to show.
    engine->step();
    EXPECT_TRUE(runner->object().active_self()) << "no death after the finish";
}

// Only the runner takes the disguise: anything else passing through leaves it where it is.
TEST_F(RunnerTest, TheRunnerPutsOnTheDisguiseAndUsesItUp) {
    build(nlohmann::json::parse(R"([{"name": "Disguise", "position": [0, 0.9, 2], "components": [
        {"type": "BoxCollider", "size": [2, 2, 0.5], "isTrigger": true}, {"type": "Disguise"}]}])"));
    pf::Object* pickup = world().find("Disguise");
    ASSERT_NE(pickup, nullptr);
    // The trigger is called directly with the floor's collider, standing in for a body that is not
    // the runner. The step after it lets a delayed removal show.
    pickup->get_component<Disguise>()->OnTriggerEnter(
        *world().find("Ground")->get_component<pf::Collider>());
    engine->step();
    ASSERT_EQ(world().find("Disguise"), pickup);
    EXPECT_FALSE(runner->IsDisguised);

    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}, {0, 0.9f, 3}, {0, 0.9f, 4}}));
    // The 4 m path takes 0.8 s at 5 m/s and crosses the box, which spans z from 1.75 to 2.25.
    engine->run_seconds(1.0f);
    EXPECT_TRUE(runner->IsDisguised);
    // Looked up by name, since pickup no longer points to a live object.
    EXPECT_EQ(world().find("Disguise"), nullptr);
}

}  // namespace
