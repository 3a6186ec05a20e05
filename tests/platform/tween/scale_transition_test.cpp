/*
 * Drives the engine-free ScaleTransition by hand: a play call picks the phase, advance takes
 * seconds and returns the new scale, and finished callbacks count the ends. Time beyond a phase's
 * end is dropped, and the scale then holds until the next play call.
 */
#include <gtest/gtest.h>

#include "platform/tween/scale_transition.h"

namespace pf::tween {
namespace {

ScaleTransitionSettings linear_settings() {
    ScaleTransitionSettings s;
    // The order is duration, delay, start scale, end scale and easing. The in and out phases
    // differ in length and end scale, so mixing them up would show.
    s.in = {0.5f, 0.25f, glm::vec3(0), glm::vec3(1), Ease::Linear};
    s.out = {1.0f, 0.0f, glm::vec3(1), glm::vec3(0.5f), Ease::Linear};
    return s;
}

TEST(ScaleTransition, ScalesInAfterItsDelayAndOut) {
    ScaleTransition t(linear_settings());
    EXPECT_EQ(t.scale(), glm::vec3(1));  // shown until played
    EXPECT_FALSE(t.is_playing());
    int in_done = 0, out_done = 0;
    t.add_on_in_finished([&] { ++in_done; });
    t.add_on_out_finished([&] { ++out_done; });

    t.play_in();
    EXPECT_EQ(t.phase(), ScaleTransition::Phase::In);
    EXPECT_EQ(t.scale(), glm::vec3(0));
    EXPECT_FLOAT_EQ(t.advance(0.25f).x, 0.0f);  // delay
    EXPECT_FLOAT_EQ(t.advance(0.25f).x, 0.5f);
    EXPECT_FLOAT_EQ(t.advance(1.0f).x, 1.0f);
    EXPECT_EQ(in_done, 1);
    EXPECT_FALSE(t.is_playing());

    EXPECT_FLOAT_EQ(t.out_duration(), 1.0f);
    t.play_out();
    EXPECT_FLOAT_EQ(t.advance(0.5f).x, 0.75f);
    EXPECT_FLOAT_EQ(t.advance(0.5f).x, 0.5f);
    EXPECT_EQ(out_done, 1);
    EXPECT_EQ(in_done, 1);
    EXPECT_FLOAT_EQ(t.advance(1.0f).x, 0.5f);  // idle: holds
}

TEST(ScaleTransition, APhaseReplacesTheOneInProgressAndDelaysCanBeCopied) {
    ScaleTransition t(linear_settings());
    int in_done = 0;
    t.add_on_in_finished([&] { ++in_done; });
    t.play_in();
    // 0.25 s of delay and 0.25 s of movement, so the appear phase is half done when play_out
    // replaces it.
    t.advance(0.5f);
    t.play_out();  // the appear phase never finishes
    t.advance(2.0f);
    EXPECT_EQ(in_done, 0);

    ScaleTransition other;
    other.set_in_delay(t.in_delay());  // the collect button takes the bar's appear delay
    EXPECT_FLOAT_EQ(other.in_delay(), 0.25f);
    EXPECT_TRUE(other.settings().ignore_time_scale);
}

}  // namespace
}  // namespace pf::tween
