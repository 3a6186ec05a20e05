// The camera controller: projection scale, drawing-view framing and recoil decay.
#include <gtest/gtest.h>

#include "../player/runner_fixture.h"

namespace {

// 9:16 (0.5625) is the reference with scale 1. A narrower screen scales by its aspect over 0.5625,
// so 9:19.5 gives about 0.82, while both wider cases give the 0.9 passed in.
TEST(CameraProjectionScale, FollowsTheAspectRatio) {
    struct Case {
        float aspect, expected;
    } cases[] = {{9.0f / 16, 1.0f},
                 {9.0f / 19.5f, (9.0f / 19.5f) / 0.5625f},
                 {3.0f / 4, 0.9f},
                 {16.0f / 9, 0.9f}};
    for (const Case& c : cases)
        EXPECT_NEAR(CameraController::ProjectionScale(c.aspect, 0.9f), c.expected, 1e-5f);
}

TEST_F(RunnerTest, DrawingViewFramesTheRunnerAndKeepsItsXUnlessWide) {
    build();
    runner->transform().set_position({3, 0.9f, 4});
    // The moving mode is set before each toggle, so every call is a switch back to the drawing
    // view.
    cam->InMoveMode = true;
    cam->ToggleMoveCamera(false, false);
    const glm::vec3 offset = cam->_offsets.drawingPosition;
    EXPECT_NEAR(cam->TargetPos().x, offset.x, 1e-5f) << "no sideways pan on a narrow level";
    EXPECT_NEAR(cam->TargetPos().z, 4 + offset.z, 1e-5f);
    cam->WideLevel = true;
    cam->InMoveMode = true;
    cam->ToggleMoveCamera(false, false);
    EXPECT_NEAR(cam->TargetPos().x, 3 + offset.x, 1e-5f);
    runner->CameraTargetPos = {-2, 0, 9};
    cam->InMoveMode = true;
    cam->ToggleMoveCamera(false, false);
    EXPECT_NEAR(cam->TargetPos().x, -2 + offset.x, 1e-5f)
        << "a draw point's position is framed instead";
    EXPECT_NEAR(cam->TargetPos().z, 9 + offset.z, 1e-5f);
    // The fixed position must win although WideLevel and the draw point are still set.
    cam->FixedDrawPosition = true;
    cam->InMoveMode = true;
    cam->ToggleMoveCamera(false, false);
    EXPECT_EQ(cam->TargetPos(), cam->FixedDrawPos());
}

TEST_F(RunnerTest, RecoilDecaysInRealTimeAlsoInSlowMotion) {
    build();
    // At a quarter speed three frames are 0.05 real seconds but only 0.0125 game seconds, so a
    // decay in game time would leave recoil at the last check.
    pf::Time::set_time_scale(0.25f);
    cam->set_recoil_angle(10);
    engine->run_frames(2);
    EXPECT_GT(cam->RecoilAngle(), 0.0f);
    engine->run_frames(1);  // 3 frames of 1/60 s: 0.05 real seconds
    EXPECT_LE(cam->RecoilAngle(), 1e-3f);
}

TEST_F(RunnerTest, RunningSwitchesToTheMovingViewAndBack) {
    build();
    EXPECT_FALSE(cam->InMoveMode);
    run_until(drag({{0, 0.9f, 1}, {0, 0.9f, 2}}));
    engine->step();
    EXPECT_TRUE(cam->InMoveMode);
    EXPECT_NEAR(cam->TargetFOV(), cam->_offsets.movingFOV, 1e-5f);
    // At 1/60 s a frame this is 2 seconds, enough for the short run to end and the camera to glide
    // back.
    engine->run_frames(120);
    EXPECT_FALSE(cam->InMoveMode) << "the glide back ends in the drawing view";
}

}  // namespace
