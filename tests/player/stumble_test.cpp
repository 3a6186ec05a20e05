// The runner's stumble and stalled runs: a stop that comes during a stumble must not make the
// obstacle contact the spot to glide back to (the runner would stumble there again for ever),
// and a run held in place ends by itself.
#include <gtest/gtest.h>

#include "enemies/enemy.h"
#include "platform/core/world.h"
#include "runner_fixture.h"

namespace {

nlohmann::json box(const char* name, glm::vec3 at, glm::vec3 size, bool obstacle) {
    nlohmann::json components = {{{"type", "BoxCollider"}}};
    if (obstacle) components.push_back({{"type", "Obstacle"}});
    return {{"name", name},
            {"layer", 10},
            {"position", {at.x, at.y, at.z}},
            {"scale", {size.x, size.y, size.z}},
            {"components", components}};
}

nlohmann::json enemy_at(float x, float z) {
    return {{"name", "Enemy"},
            {"layer", 2},  // out of the runner's enemy layers: only the test starts the burst
            {"position", {x, 0.9, z}},
            {"components",
             {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
              {{"type", "Enemy"}, {"maxHP", 1}}}}};
}

// What stops the runner while he is stumbling over the pillar.
enum class StopDuringStumble { GameStop, BurstKill };

class StumbleTest : public RunnerTest, public ::testing::WithParamInterface<StopDuringStumble> {
protected:
    // Runs from the origin into a pillar 2.5 m ahead; returns once the stumble has begun, with
    // the spot of the contact.
    glm::vec3 run_into_pillar() {
        run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}, {0, 0.9f, 3}, {0, 0.9f, 4}}));
        for (int i = 0; i < 240 && !runner->IsBusy; ++i) engine->step();
        EXPECT_TRUE(runner->IsBusy) << "the runner stumbled over the pillar";
        return runner->transform().position();
    }
    // Steps until the runner is ready to draw again (or the frames run out); the frames taken.
    int settle(int limit) {
        int i = 0;
        for (; i < limit && (runner->IsBusy || runner->IsMoving); ++i) engine->step();
        return i;
    }
};

TEST_P(StumbleTest, StopDuringTheStumbleKeepsTheStartAndTheRunnerSettles) {
    build({box("Pillar", {0, 1, 2.5f}, {2, 2, 0.5f}, true), enemy_at(3, 1)});
    const glm::vec3 contact = run_into_pillar();
    ASSERT_GT(contact.z, 1.0f);
    if (GetParam() == StopDuringStumble::GameStop) {
        runner->StopMoving(true, true, false);  // as a draw point or the game manager stops him
    } else {
        auto* enemy = world().find_object_of_type<Enemy>();
        ASSERT_NE(enemy, nullptr);
        runner->StartBurst(enemy);
        engine->step();
        enemy->TakeDamage({0, 0, 1}, 1);  // the target dies mid-burst: the burst ends in a stop
    }
    EXPECT_LT(settle(600), 600) << "the stumble and the glide back end";
    EXPECT_LT(glm::distance(runner->transform().position(), glm::vec3(0, 0.9f, 0)), 0.05f)
        << "back at the start, not at the contact " << contact.z;
    EXPECT_LT(glm::distance(runner->StartPos(), glm::vec3(0, 0.9f, 0)), 0.05f);
    // Standing there for three seconds starts no new stumble.
    for (int i = 0; i < 180; ++i) {
        engine->step();
        ASSERT_FALSE(runner->IsBusy) << "stumbled again after " << i << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, StumbleTest,
                         ::testing::Values(StopDuringStumble::GameStop,
                                           StopDuringStumble::BurstKill),
                         [](const auto& info) {
                             return info.param == StopDuringStumble::GameStop ? "GameStop"
                                                                              : "BurstKill";
                         });

TEST_F(RunnerTest, StopPressedAgainstAnObstacleKeepsTheLastSoundStart) {
    build(nlohmann::json::array({box("Pillar", {0, 1, 1.2f}, {2, 2, 0.5f}, true)}));
    // Placed against the pillar's face, as a push could leave him, then stopped there.
    runner->transform().set_position({0, 0.9f, 0.62f});
    runner->StopMoving(false, true, false);
    EXPECT_LT(glm::distance(runner->StartPos(), glm::vec3(0, 0.9f, 0)), 0.05f);
    runner->transform().set_position({0, 0.9f, -1});
    runner->StopMoving(false, true, false);
    EXPECT_NEAR(runner->StartPos().z, -1.0f, 1e-4f) << "a clear spot is saved";
}

TEST_F(RunnerTest, RunThatMakesNoProgressGlidesBack) {
    // A speed too small to count as progress stands for any run held in place.
    build({}, {{"movementSpeed", 0.01}});
    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}}));
    engine->step();
    ASSERT_TRUE(runner->IsMoving);
    int frames = 0;
    for (; frames < 600 && (runner->IsMoving || runner->IsBusy); ++frames) engine->step();
    EXPECT_LT(frames, 600) << "the stalled run ended";
    EXPECT_GT(frames, 120) << "not before the stall time";
    EXPECT_FALSE(runner->IsMoving);
    EXPECT_FALSE(runner->IsBusy);
    EXPECT_LT(glm::distance(runner->transform().position(), glm::vec3(0, 0.9f, 0)), 0.05f);
}

}  // namespace
