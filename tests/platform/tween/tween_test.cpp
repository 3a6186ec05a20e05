#include <gtest/gtest.h>

#include <memory>

#include "platform/tween/tween.h"

namespace pf::tween {
namespace {

TweenTiming timing(float duration, float delay = 0, Style style = Style::Once,
                   Ease ease = Ease::Linear) {
    TweenTiming t;
    t.duration = duration;
    t.delay = delay;
    t.style = style;
    t.ease = ease;
    return t;
}

TEST(Tween, WaitsItsDelayThenMovesWithTheLeftoverTime) {
    FillTween fill(0.0f, 1.0f, timing(2.0f, 0.5f));
    EXPECT_FLOAT_EQ(fill.advance(0.4f), 0.0f);
    EXPECT_TRUE(fill.clock().waiting_for_delay());
    EXPECT_FLOAT_EQ(fill.advance(0.6f), 0.25f);  // 0.1 left over after the delay
    EXPECT_FLOAT_EQ(fill.advance(0.5f), 0.5f);
}

TEST(Tween, FinishesOnceAtItsEndAndSwitchesOff) {
    ScaleTween scale(glm::vec3(1), glm::vec3(3), timing(1.0f));
    int finished = 0;
    scale.add_on_finished([&] { ++finished; });
    EXPECT_FLOAT_EQ(scale.advance(0.5f).x, 2.0f);
    EXPECT_FLOAT_EQ(scale.advance(5.0f).y, 3.0f);  // a long frame lands on the end exactly
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(scale.finished());
    EXPECT_FALSE(scale.enabled());
    EXPECT_FLOAT_EQ(scale.advance(1.0f).z, 3.0f);  // switched off: nothing moves, no repeat
    EXPECT_EQ(finished, 1);
}

TEST(Tween, ResetToBeginningAndPlayForwardReplay) {
    // The kill-icon flash: reset, enable, play forward, every time.
    PositionTween pos(glm::vec3(0), glm::vec3(10, 0, 0), timing(1.0f, 0.25f));
    int finished = 0;
    pos.add_on_finished([&] { ++finished; });
    for (int round = 0; round < 3; ++round) {
        pos.reset_to_beginning();
        EXPECT_FLOAT_EQ(pos.value().x, 0.0f);
        pos.set_enabled(true);
        pos.play_forward();
        EXPECT_FLOAT_EQ(pos.advance(0.25f).x, 0.0f);  // the delay runs again after each reset
        EXPECT_FLOAT_EQ(pos.advance(0.5f).x, 5.0f);
        pos.advance(0.5f);
        EXPECT_EQ(finished, round + 1);
    }
    // Play forward without a reset continues from where it stands, with no second delay.
    pos.reset_to_beginning();  // leaves the finished tween switched off
    EXPECT_FLOAT_EQ(pos.advance(0.5f).x, 0.0f);
    pos.play_forward();
    pos.advance(0.5f);  // 0.25 delay, then a quarter of the way
    pos.set_enabled(false);
    EXPECT_FLOAT_EQ(pos.advance(0.5f).x, 2.5f);  // disabled: holds
    pos.play_forward();
    EXPECT_FLOAT_EQ(pos.advance(0.25f).x, 5.0f);
}

TEST(Tween, PlayReverseRunsBackToTheStartValue) {
    FillTween fill(0.2f, 0.8f, timing(1.0f));
    fill.advance(1.0f);
    int finished = 0;
    fill.add_on_finished([&] { ++finished; });
    fill.play_reverse();
    EXPECT_FLOAT_EQ(fill.advance(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(fill.advance(0.5f), 0.2f);
    EXPECT_EQ(finished, 1);
    fill.reset_to_beginning();  // the beginning of a reverse play is its far end
    EXPECT_FLOAT_EQ(fill.value(), 0.8f);
}

TEST(Tween, LoopAndPingPongNeverFinish) {
    FillTween loop(0.0f, 1.0f, timing(1.0f, 0, Style::Loop));
    EXPECT_FLOAT_EQ(loop.advance(0.75f), 0.75f);
    EXPECT_FLOAT_EQ(loop.advance(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(loop.advance(2.75f), 1.0f);  // whole loops land on the end
    EXPECT_FALSE(loop.finished());

    FillTween pp(0.0f, 1.0f, timing(1.0f, 0, Style::PingPong));
    EXPECT_FLOAT_EQ(pp.advance(0.75f), 0.75f);
    EXPECT_FLOAT_EQ(pp.advance(0.5f), 0.75f);  // bounced off the end
    EXPECT_FALSE(pp.clock().forward());
    EXPECT_FLOAT_EQ(pp.advance(3.0f), 0.25f);  // three more halves: back, forward, back
    EXPECT_TRUE(pp.enabled());
}

TEST(Tween, EasedEndpointsAreExactAndColoursStayInRange) {
    ColorTween blink(glm::vec4(0, 0, 0, 1), glm::vec4(1, 1, 1, 0),
                     timing(1.0f, 0, Style::Once, Ease::BackOut));
    const glm::vec4 mid = blink.advance(0.8f);  // back-out overshoots: clamped per channel
    EXPECT_FLOAT_EQ(mid.r, 1.0f);
    EXPECT_FLOAT_EQ(mid.a, 0.0f);
    const glm::vec4 end = blink.advance(0.2f);
    EXPECT_EQ(end, glm::vec4(1, 1, 1, 0));

    ScaleTween pop(glm::vec3(0), glm::vec3(1), timing(1.0f, 0, Style::Once, Ease::ElasticOut));
    EXPECT_EQ(pop.value(), glm::vec3(0));
    EXPECT_GT(pop.advance(0.1f).x, 1.0f);  // scales may overshoot
    EXPECT_EQ(pop.advance(0.9f), glm::vec3(1));
}

TEST(Tween, ZeroDurationJumpsAndBadTimesAreHarmless) {
    FillTween fill(0.0f, 1.0f, timing(0.0f));
    EXPECT_FLOAT_EQ(fill.advance(0.0f), 1.0f);
    EXPECT_TRUE(fill.finished());
    FillTween bad(0.0f, 1.0f, timing(-1.0f, -5.0f));
    EXPECT_EQ(bad.timing().duration, 0.0f);
    EXPECT_EQ(bad.timing().delay, 0.0f);
    FillTween nan(0.0f, 1.0f, timing(1.0f));
    EXPECT_FLOAT_EQ(nan.advance(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_FLOAT_EQ(nan.advance(-1.0f), 0.0f);
}

TEST(Tween, FinishedCallbacksMayRestartOrDestroyTheTween) {
    // A callback that replays the tween from the start.
    FillTween fill(0.0f, 1.0f, timing(1.0f));
    int runs = 0;
    fill.add_on_finished([&] {
        if (++runs < 3) {
            fill.reset_to_beginning();
            fill.play_forward();
        }
    });
    for (int i = 0; i < 10; ++i) fill.advance(0.5f);
    EXPECT_EQ(runs, 3);

    // A callback that destroys its owner, as a popup does at the end of its closing tween.
    auto owned = std::make_unique<FillTween>(0.0f, 1.0f, timing(1.0f));
    int later = 0;
    owned->add_on_finished([&] { owned.reset(); });
    owned->add_on_finished([&] { ++later; });  // the list was copied: still runs
    EXPECT_FLOAT_EQ(owned->advance(2.0f), 1.0f);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(later, 1);

    FillTween removable(0.0f, 1.0f, timing(1.0f));
    const int id = removable.add_on_finished([&] { ++later; });
    EXPECT_TRUE(removable.remove_on_finished(id));
    EXPECT_FALSE(removable.remove_on_finished(id));
    removable.advance(1.0f);
    EXPECT_EQ(later, 1);
}

}  // namespace
}  // namespace pf::tween
