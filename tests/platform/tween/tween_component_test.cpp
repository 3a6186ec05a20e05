/*
 * Runs the tween components frame by frame in the engine and reads the results from the transform
 * or the ui::Image they drive. Tweens come from JSON templates through spawn, or are added in code
 * with their fields set before the first step. They start by themselves when enabled, and a
 * one-shot tween switches itself off at its end, so the tests watch the enabled flag and the
 * finished count as well as the value.
 */
#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/log/log.h"
#include "platform/time/time.h"
#include "platform/tween/tween_component.h"
#include "platform/ui/image.h"

namespace pf {
namespace {

// Target for the onFinished list in the JSON; the count shows whether the tween reported its end
// exactly once.
struct Done : Behaviour {
    int count = 0;
    void Finished() { ++count; }
};
const ComponentRegistrar<Done> done_type("TweenDone", [](TypeBuilder<Done>& t) {
    t.operation("Finished", &Done::Finished);
});

class TweenComponentTest : public testing::EngineTest {
protected:
    // 60 frames per real second.
    void run_real(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) engine->step();
    }
    // Each call uses a template of its own name (templates are cached by name).
    Object* spawn(const std::string& json) {
        const std::string name = "templates/t" + std::to_string(spawned_++);
        files[name + ".json"] = json;
        LoadContext ctx("test");
        auto t = load_template(name, ctx);
        return t ? instantiate(world(), *t) : nullptr;
    }
    int spawned_ = 0;
};

struct EndpointCase {
    // Also becomes part of the test's name, so it must be unique and use just letters, digits and
    // underscores.
    const char* name;
    float time_scale;
    bool ignore_time_scale;
    double half_way;  // real seconds to the middle of the move (delay 0.5 + duration 1)
    double end;       // real seconds to the end
};

class TweenEndpoints : public TweenComponentTest,
                       public ::testing::WithParamInterface<EndpointCase> {};

TEST_P(TweenEndpoints, DelayDurationAndTimeScaleThroughTheFrame) {
    const EndpointCase& c = GetParam();
    Object* o = spawn(std::string(R"({"name": "T", "scale": 1, "components": [
        {"type": "TweenDone"},
        {"type": "TweenScale", "from": [1, 1, 1], "to": [3, 3, 3], "duration": 1, "delay": 0.5,
         "ignoreTimeScale": )") +
                      (c.ignore_time_scale ? "true" : "false") + R"(,
         "onFinished": [{"target": ".", "operation": "Finished"}]}]})");
    ASSERT_NE(o, nullptr);
    // Set before the first step, so the delay as well as the movement runs at this scale.
    Time::set_time_scale(c.time_scale);
    auto* tween = o->get_component<TweenScale>();
    run_real(c.half_way);
    EXPECT_NEAR(o->transform().local_scale().x, 2.0f, 0.05f);
    EXPECT_FALSE(tween->finished());
    // Runs to the end plus 0.1 s, six more frames, so rounding in the frame times cannot leave the
    // tween just short of it.
    run_real(c.end - c.half_way + 0.1);
    EXPECT_FLOAT_EQ(o->transform().local_scale().x, 3.0f);
    EXPECT_TRUE(tween->finished());
    EXPECT_FALSE(tween->enabled());
    // More frames after the end, to catch a tween that reports again.
    run_real(0.5);
    EXPECT_EQ(o->get_component<Done>()->count, 1);
}

// The move needs 1.5 s of tween time, with its middle at 0.5 + 0.5 = 1.0. At half speed both
// double to 2.0 and 3.0 real seconds. The last case slows the game to a quarter, but its tween
// ignores that and keeps the normal times.
INSTANTIATE_TEST_SUITE_P(Timing, TweenEndpoints,
                         ::testing::Values(EndpointCase{"normal", 1.0f, false, 1.0, 1.5},
                                           EndpointCase{"half_speed", 0.5f, false, 2.0, 3.0},
                                           EndpointCase{"real_time", 0.25f, true, 1.0, 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenComponentTest, WaitsOutTheDelayWithoutTouchingTheValue) {
    Object* o = spawn(R"({"name": "T", "components": [
        {"type": "TweenPosition", "from": [0, 0, 0], "to": [0, 10, 0], "duration": 1, "delay": 1}]})");
    // A value that matches neither end of the tween's path, so writing the start value during the
    // delay would show.
    o->transform().set_local_position({5, 5, 5});
    run_real(0.5);
    EXPECT_EQ(o->transform().local_position(), glm::vec3(5, 5, 5));
    run_real(1.0);
    EXPECT_NEAR(o->transform().local_position().y, 5.0f, 0.2f);
    // The y value of 5 is also what was set by hand above, so it is x going from 5 to 0 that
    // proves the tween has taken over.
    EXPECT_NEAR(o->transform().local_position().x, 0.0f, 1e-6f);
}

TEST_F(TweenComponentTest, ResetEnableAndPlayForwardRestartAFinishedTween) {
    Object* o = spawn(R"({"name": "T", "components": [
        {"type": "TweenScale", "from": [0, 0, 0], "to": [2, 2, 2], "duration": 0.5, "easing": "quad_out"}]})");
    auto* tween = o->get_component<TweenScale>();
    int finished = 0;
    tween->add_on_finished([&] { ++finished; });
    run_real(1.0);
    ASSERT_TRUE(tween->finished());
    EXPECT_EQ(finished, 1);

    tween->reset_to_beginning();  // the value goes back at once
    EXPECT_FLOAT_EQ(o->transform().local_scale().x, 0.0f);
    EXPECT_FALSE(tween->enabled());
    run_real(0.25);
    EXPECT_FLOAT_EQ(o->transform().local_scale().x, 0.0f);  // still switched off
    // reset_to_beginning leaves a finished tween switched off, so it has to be enabled before time
    // counts again.
    tween->set_enabled(true);
    tween->play_forward();
    run_real(0.25);
    // Quadratic ease-out at half-way: 0.75 of the way.
    EXPECT_NEAR(o->transform().local_scale().x, 1.5f, 0.08f);
    run_real(0.5);
    EXPECT_EQ(finished, 2);

    // Only PlayForward on a finished tween: it sits at its end and finishes again at once.
    tween->play_forward();
    // One frame is enough because the tween already stands at its end.
    engine->step();
    EXPECT_EQ(finished, 3);
    // Switching the finished tween on by its switch plays it from the beginning.
    tween->set_enabled(true);
    engine->step();
    // One frame is 1/30 of the duration, where quad_out gives a scale of about 0.13; a tween still
    // at its end would show 2.
    EXPECT_LT(o->transform().local_scale().x, 1.0f);
}

TEST_F(TweenComponentTest, DisablingPausesAndPingPongNeverFinishes) {
    Object* o = spawn(R"({"name": "T", "components": [
        {"type": "TweenPosition", "from": [0, 0, 0], "to": [1, 0, 0], "duration": 1, "style": "PingPong"}]})");
    auto* tween = o->get_component<TweenPosition>();
    run_real(0.5);
    tween->set_enabled(false);
    // The reference for the pause: a whole second of frames must leave the position as it is here.
    const float held = o->transform().local_position().x;
    run_real(1.0);
    EXPECT_FLOAT_EQ(o->transform().local_position().x, held);
    tween->set_enabled(true);
    run_real(1.0);  // 1.5 s of play: back at 0.5 on the way down
    EXPECT_NEAR(o->transform().local_position().x, 0.5f, 0.03f);
    // Several more turns at both ends; a tween that stopped at either one would be finished and
    // disabled by now.
    run_real(5.0);
    EXPECT_FALSE(tween->finished());
    EXPECT_TRUE(tween->enabled());
}

TEST_F(TweenComponentTest, ColourAndFillDriveInterfaceWidgets) {
    Object* o = world().create_object("Widget");
    // The colour and fill tweens write to the graphic on their own object, so the image is added
    // beside them.
    auto* image = o->add_component<ui::Image>();
    auto* colour = o->add_component<TweenColor>();
    colour->from = glm::vec4(1, 0, 0, 1);
    colour->to = glm::vec4(0, 0, 1, 0);
    colour->duration = 1;
    auto* fill = o->add_component<TweenFill>();
    fill->from = 1;
    fill->to = 0;
    fill->duration = 2;
    fill->easing = tween::Ease::BackIn;  // overshoots below 0: the fill stays in range
    run_real(0.5);
    EXPECT_NEAR(image->color.r, 0.5f, 0.02f);
    EXPECT_NEAR(image->color.a, 0.5f, 0.02f);
    // Early in BackIn the eased fraction is negative. From 1 towards 0, a fraction of -0.1 would
    // give a fill of 1.1, so the upper limit is the one at risk here.
    EXPECT_LE(image->fill_amount, 1.0f);
    // 2.5 s in all, past the end of both tweens, so the end values are compared without a
    // tolerance.
    run_real(2.0);
    EXPECT_EQ(image->color, glm::vec4(0, 0, 1, 0));
    EXPECT_FLOAT_EQ(image->fill_amount, 0.0f);

    LogCapture log;
    Object* bare = world().create_object("Bare");
    // No image on this object: the tween has nothing to drive and must say so in the log while the
    // engine keeps stepping.
    bare->add_component<TweenColor>();
    run_real(0.2);
    EXPECT_TRUE(log.contains("no interface graphic"));
}

TEST_F(TweenComponentTest, BadContentNamesTheJsonPath) {
    LogCapture log;
    // The bad value makes the whole template fail to load, so spawn returns null. The logged path
    // counts components from 0.
    EXPECT_EQ(spawn(R"({"name": "T", "components": [{"type": "TweenScale", "easing": "wobbly"}]})"),
              nullptr);
    EXPECT_TRUE(log.contains("/components/0/easing"))
        << (log.lines().empty() ? "" : log.lines()[0].text);
    // Drops the first case's messages so that the next check can match only what the second
    // template logs.
    log.clear();
    EXPECT_EQ(spawn(R"({"name": "T", "components": [{"type": "TweenFill", "from": "full"}]})"),
              nullptr);
    EXPECT_TRUE(log.contains("/components/0/from"));
}

}  // namespace
}  // namespace pf
