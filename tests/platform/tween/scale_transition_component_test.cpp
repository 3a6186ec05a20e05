/*
 * Runs the ScaleTransition component inside the engine, from JSON template to the scale on the
 * object's transform. Spawning the popup enables it, which starts the appear phase; stepping the
 * engine then moves the scale, and the finished lists in the JSON call operations on a counting
 * Panel beside it. The tests vary the global time scale and the active state to see which clock
 * drives the phases and when they restart.
 */
#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/content/type_registry.h"
#include "platform/time/time.h"
#include "platform/tween/scale_transition_component.h"

namespace pf {
namespace {

// Counts the calls that arrive through the operation names in the JSON, so a test can tell one
// report from none or from a repeat.
struct Panel : Behaviour {
    int shown = 0, hidden = 0;
    void Shown() { ++shown; }
    void Hidden() { ++hidden; }
};
// Registered during static initialisation, before any test runs. The type and operation names must
// match the strings in the popup template.
const ComponentRegistrar<Panel> panel_type("TransitionPanel", [](TypeBuilder<Panel>& t) {
    t.operation("Shown", &Panel::Shown).operation("Hidden", &Panel::Hidden);
});

class ScaleTransitionTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The appear phase takes 0.75 s in all, 0.25 of delay and 0.5 of movement; the out phase
        // takes 0.5 s.
        files["templates/popup.json"] = R"({"name": "Popup", "components": [
            {"type": "TransitionPanel"},
            {"type": "ScaleTransition", "inDuration": 0.5, "inDelay": 0.25, "inEasing": "linear",
             "outDuration": 0.5, "outFrom": [1, 1, 1], "outTo": [0, 0, 0], "outEasing": "linear",
             "onInFinished": [{"target": ".", "operation": "Shown"}],
             "onOutFinished": [{"target": ".", "operation": "Hidden"}]}]})";
    }
    Object* spawn() {
        LoadContext ctx("test");
        auto t = load_template("templates/popup", ctx);
        return t ? instantiate(world(), *t) : nullptr;
    }
    // Steps whole frames at 60 per second, so 0.25 s is 15 steps.
    void run_frames_of(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) engine->step();
    }
};

TEST_F(ScaleTransitionTest, AppearsOnEnableInRealTimeAndReportsEachPhase) {
    Time::set_time_scale(0.0f);  // the game is paused: the transition still plays
    Object* popup = spawn();
    ASSERT_NE(popup, nullptr);
    auto* transition = popup->get_component<ScaleTransition>();
    auto* panel = popup->get_component<Panel>();
    EXPECT_EQ(transition->phase(), tween::ScaleTransition::Phase::In);
    EXPECT_FLOAT_EQ(popup->transform().local_scale().x, 0.0f);
    run_frames_of(0.25);  // the delay
    EXPECT_NEAR(popup->transform().local_scale().x, 0.0f, 0.05f);
    run_frames_of(0.25);
    // Half of the 0.5 s movement has passed. One frame changes the scale by about 0.033, so the
    // 0.05 tolerance allows for a frame either way.
    EXPECT_NEAR(popup->transform().local_scale().x, 0.5f, 0.05f);
    run_frames_of(0.3);
    EXPECT_FLOAT_EQ(popup->transform().local_scale().x, 1.0f);
    EXPECT_EQ(panel->shown, 1);
    EXPECT_FALSE(transition->is_playing());

    int out_calls = 0;
    transition->add_on_out_finished([&] { ++out_calls; });
    transition->play_out();
    run_frames_of(0.6);
    EXPECT_FLOAT_EQ(popup->transform().local_scale().x, 0.0f);
    EXPECT_EQ(panel->hidden, 1);
    EXPECT_EQ(out_calls, 1);
    EXPECT_EQ(panel->shown, 1);
}

TEST_F(ScaleTransitionTest, GameTimeOptionAndAppearDelayChange) {
    Object* popup = spawn();
    auto* transition = popup->get_component<ScaleTransition>();
    transition->ignore_time_scale = false;
    // Spawning has already begun an appear phase with the old delay, so play_in below is needed to
    // start one with the new settings.
    transition->set_in_delay(0.0f);
    EXPECT_FLOAT_EQ(transition->in_delay(), 0.0f);
    Time::set_time_scale(0.0f);
    transition->play_in();
    run_frames_of(1.0);
    EXPECT_FLOAT_EQ(popup->transform().local_scale().x, 0.0f);  // game time stands still
    Time::set_time_scale(1.0f);
    // Long enough only without the delay: 0.5 s of movement fits in 0.6 s, while the template's
    // 0.25 s delay would leave the scale near 0.7.
    run_frames_of(0.6);
    EXPECT_FLOAT_EQ(popup->transform().local_scale().x, 1.0f);
    EXPECT_EQ(popup->get_component<Panel>()->shown, 1);
}

TEST_F(ScaleTransitionTest, NoAppearWhenToldAndHidingMidAppearStopsIt) {
    files["templates/still.json"] = R"({"name": "Still", "scale": 1, "components": [
        {"type": "ScaleTransition", "playInOnEnable": false}]})";
    LoadContext ctx("test");
    Object* still = instantiate(world(), *load_template("templates/still", ctx));
    run_frames_of(0.5);
    EXPECT_FLOAT_EQ(still->transform().local_scale().x, 1.0f);
    EXPECT_FALSE(still->get_component<ScaleTransition>()->is_playing());

    Object* popup = spawn();
    // 0.15 s into the movement, so the popup is switched off part of the way, at a scale of about
    // 0.3.
    run_frames_of(0.4);
    popup->set_active(false);
    run_frames_of(1.0);
    EXPECT_EQ(popup->get_component<Panel>()->shown, 0);
    popup->set_active(true);  // shown again: it appears again from the start
    EXPECT_FLOAT_EQ(popup->transform().local_scale().x, 0.0f);
    run_frames_of(1.0);
    EXPECT_EQ(popup->get_component<Panel>()->shown, 1);
}

}  // namespace
}  // namespace pf
