#include <gtest/gtest.h>

#include <sstream>

#include "platform/animation/animator_state.h"
#include "test_assets.h"

namespace pf::anim {
namespace {

// Steps: "a<dt>" advances, "r" plays the state again from its start, "p" plays it without a
// restart. Expected: every event as "<operation>@<step index>", in order.
struct EventCase {
    const char* name;
    bool loop;
    const char* steps;
    const char* expected;
};

void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.steps;
}

std::string run_case(const EventCase& c) {
    const std::string clip_json = std::string(R"({"name": "clip", "length": 1, "loop": )") +
                                  (c.loop ? "true" : "false") + R"(, "events": [
        {"time": 0, "operation": "Start"}, {"time": 0.5, "operation": "Mid"},
        {"time": 1, "operation": "End"}]})";
    ClipLibrary clips;
    clips.add(testing::make_clip(clip_json));
    AnimatorState anim(testing::make_controller(testing::single_state_controller("clip"), clips));
    std::istringstream steps(c.steps);
    std::string step, out;
    int index = 0;
    while (steps >> step) {
        if (step == "r") {
            anim.play_from_start("S");
        } else if (step == "p") {
            anim.play("S");
        } else if (step[0] == 'x') {
            // "x<n>*<dt>": n advances of dt.
            const auto star = step.find('*');
            const int n = std::stoi(step.substr(1, star - 1));
            const float dt = std::stof(step.substr(star + 1));
            for (int i = 0; i < n; ++i, ++index)
                for (const FiredEvent& e : anim.advance(dt).events)
                    out += (out.empty() ? "" : " ") + e.operation + "@" + std::to_string(index);
            continue;
        } else {
            for (const FiredEvent& e : anim.advance(std::stof(step.substr(1))).events)
                out += (out.empty() ? "" : " ") + e.operation + "@" + std::to_string(index);
        }
        ++index;
    }
    return out;
}

class EventTiming : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventTiming, FiresEachCrossingOnce) {
    EXPECT_EQ(run_case(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EventTiming,
    ::testing::Values(
        // Landing exactly on an event fires it on that frame and never again.
        EventCase{"exact_hit", false, "a0.25 a0.25 a0.25 a0.25 a0.25", "Start@0 Mid@1 End@3"},
        EventCase{"exact_hit_loop", true, "a0.5 a0.5 a0.5", "Start@0 Mid@0 End@1 Start@1 Mid@2"},
        // A frame that jumps past events fires all of them, in order.
        EventCase{"jump_past", false, "a0.7 a0.7 a0.7", "Start@0 Mid@0 End@1"},
        EventCase{"jump_whole_clip", false, "a5", "Start@0 Mid@0 End@0"},
        // Several loops in one frame: every crossing once per loop.
        EventCase{"multiple_loops", true, "a2.6",
                  "Start@0 Mid@0 End@0 Start@0 Mid@0 End@0 Start@0 Mid@0"},
        // Slow motion: tiny steps still fire each event exactly once.
        EventCase{"slow_motion", false, "x1200*0.001", "Start@0 Mid@499 End@999"},
        EventCase{"slow_motion_loop_boundary", true, "a0.999 x4*0.0005",
                  "Start@0 Mid@0 End@2 Start@2"},
        // No time passing fires nothing, not even the event at the start.
        EventCase{"zero_dt", false, "a0 a0 a0.1", "Start@2"},
        // Re-entry: nothing fires on entering; events fire again only as time passes them.
        EventCase{"reenter_from_start", false, "a0.6 r a0.3 a0.3", "Start@0 Mid@0 Start@2 Mid@3"},
        EventCase{"reenter_without_restart", false, "a0.6 p a0.3 p a0.3", "Start@0 Mid@0 End@4"},
        EventCase{"restart_twice_before_advancing", true, "a0.1 r r a0.1", "Start@0 Start@3"}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST(EventTiming, EventsCarryTheirSourceAndOrderAcrossLayers) {
    ClipLibrary clips;
    clips.add(testing::make_clip(
        R"({"name": "a", "length": 1, "events": [{"time": 0.6, "operation": "Late", "argument": 3}]})"));
    clips.add(testing::make_clip(
        R"({"name": "b", "length": 1, "events": [{"time": 0.2, "operation": "Early"}]})"));
    AnimatorState anim(testing::make_controller(R"({"name": "c", "layers": [
        {"name": "Base", "states": [{"name": "A", "clip": "a"}]},
        {"name": "Top", "weight": 0, "states": [{"name": "B", "clip": "b", "speed": 2}]}]})",
                                                clips));
    const auto& events = anim.advance(1.0f).events;
    ASSERT_EQ(events.size(), 2u);
    // Layer 1 plays at double speed: its event at clip time 0.2 comes 0.1 s into the frame.
    EXPECT_EQ(events[0].operation, "Early");
    EXPECT_EQ(events[0].layer, 1);
    EXPECT_FLOAT_EQ(events[0].at, 0.1f);
    EXPECT_EQ(events[1].operation, "Late");
    EXPECT_EQ(events[1].state, "A");
    EXPECT_EQ(events[1].clip, "a");
    EXPECT_EQ(std::get<double>(events[1].argument), 3.0);
}

TEST(EventTiming, SpeedZeroHoldsAndReversePlayFiresOnTheWayBack) {
    ClipLibrary clips;
    clips.add(testing::make_clip(
        R"({"name": "a", "length": 1, "loop": true, "events": [{"time": 0.5, "operation": "Mid"}]})"));
    AnimatorState anim(testing::make_controller(testing::single_state_controller("a"), clips));
    anim.set_speed(0);
    EXPECT_TRUE(anim.advance(10).events.empty());
    EXPECT_FLOAT_EQ(anim.current_state_time(0), 0.0f);
    anim.set_speed(1);
    EXPECT_EQ(anim.advance(0.6f).events.size(), 1u);
    anim.set_speed(-1);
    EXPECT_EQ(anim.advance(0.2f).events.size(), 1u);  // back across 0.5
    EXPECT_TRUE(anim.advance(0.2f).events.empty());
}

}  // namespace
}  // namespace pf::anim
