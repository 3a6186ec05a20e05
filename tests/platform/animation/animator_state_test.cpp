/*
 * Exercises AnimatorState, the playback core, with no engine or scene objects: parameters pick
 * transitions, and advance moves the layers forward and returns a frame with the blended part
 * poses. Clips hold Body at constant positions, idle 0, run 10, aim 20 and fire 30, so a pose
 * shows which states are mixed and by how much. The clip library has to be filled before a
 * controller is built from it, and a parameter change moves the state at the next advance.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animation/animator_state.h"
#include "platform/log/log.h"
#include "test_assets.h"

namespace pf::anim {
namespace {

// Each clip holds a part at one constant position, so blends can be read off directly.
std::string constant_clip(const char* name, float length, bool loop, const char* part, float x) {
    // Writes a clip with a single key at time 0, which holds for the whole length.
    return std::string(R"({"name": ")") + name + R"(", "length": )" + std::to_string(length) +
           R"(, "loop": )" + (loop ? "true" : "false") + R"(, "tracks": [{"path": ")" + part +
           R"(", "position": [{"time": 0, "value": [)" + std::to_string(x) + ", 0, 0]}]}]}";
}

// Run plays at 1.5 × Mult, which is 3 with the default of 2. Two states share the fire clip: Fire
// leaves at exit time 1 once Shoot is false, Hit leaves on exit time alone. The fade from Idle to
// Run is the one transition with a duration; the others switch at once.
const char* kController = R"({"name": "hero",
  "parameters": [{"name": "Speed Z", "type": "float"}, {"name": "Shoot", "type": "bool"},
                 {"name": "Hit", "type": "trigger"}, {"name": "Mult", "type": "float", "default": 2}],
  "layers": [
    {"name": "Base", "default_state": "Idle",
     "states": [{"name": "Idle", "clip": "idle"},
                {"name": "Run", "clip": "run", "speed": 1.5, "speed_parameter": "Mult"},
                {"name": "Fire", "clip": "fire"},
                {"name": "Hit", "clip": "fire"}],
     "any_state_transitions": [
        {"to": "Hit", "conditions": [{"parameter": "Hit", "mode": "trigger"}]}],
     "transitions": [
        {"from": "Idle", "to": "Run", "duration": 0.5,
         "conditions": [{"parameter": "Speed Z", "mode": "greater", "threshold": 0.5}]},
        {"from": "Run", "to": "Idle",
         "conditions": [{"parameter": "Speed Z", "mode": "less", "threshold": 0.1}]},
        {"from": "Idle", "to": "Fire", "conditions": [{"parameter": "Shoot", "mode": "true"}]},
        {"from": "Fire", "to": "Idle", "exit_time": 1,
         "conditions": [{"parameter": "Shoot", "mode": "false"}]},
        {"from": "Hit", "to": "Idle", "exit_time": 1}]},
    {"name": "Upper", "weight": 0, "states": [{"name": "Aim", "clip": "aim"}]}]})";

class Animator : public ::testing::Test {
protected:
    void SetUp() override {
        clips.add(testing::make_clip(constant_clip("idle", 1, true, "Body", 0)));
        clips.add(testing::make_clip(constant_clip("run", 2, true, "Body", 10)));
        clips.add(testing::make_clip(constant_clip("fire", 0.5f, false, "Body", 30)));
        // Moves two parts, and Arm is touched by no base layer clip, which lets the layer test see
        // a pose that nothing underneath fills.
        auto aim = testing::make_clip(R"({"name": "aim", "length": 1, "tracks": [
            {"path": "Body", "position": [{"time": 0, "value": [20, 0, 0]}]},
            {"path": "Arm", "position": [{"time": 0, "value": [0, 4, 0]}]}]})");
        clips.add(aim);
        controller = testing::make_controller(kController, clips);
        anim = AnimatorState(controller);
    }
    // Finds a part's pose by index: poses has the same order as part_paths. The reference points
    // into f, so it is valid no longer than the frame's poses are.
    const LocalPose& pose(const AnimatorFrame& f, const std::string& path) {
        const auto& paths = anim.part_paths();
        const auto it = std::find(paths.begin(), paths.end(), path);
        EXPECT_NE(it, paths.end()) << path;
        return f.poses[static_cast<std::size_t>(it - paths.begin())];
    }
    ClipLibrary clips;
    std::shared_ptr<const Controller> controller;
    AnimatorState anim;
};

TEST_F(Animator, FloatConditionsStartAFadeThatBlendsBothStates) {
    EXPECT_EQ(anim.current_state_name(0), "Idle");
    anim.set_float("Speed Z", 0.4f);  // not above the threshold
    anim.advance(0.1f);
    EXPECT_FALSE(anim.is_in_transition(0));

    anim.set_float("Speed Z", 1.0f);
    // The fade starts within this advance and already uses its 0.05 s, so the next 0.2 s bring it
    // to 0.25 of 0.5 and the position to halfway between 0 and 10.
    anim.advance(0.05f);
    EXPECT_TRUE(anim.is_in_transition(0));
    EXPECT_EQ(anim.next_state_name(0), "Run");
    const AnimatorFrame& half = anim.advance(0.2f);  // 0.25 of the 0.5 s fade
    EXPECT_NEAR(pose(half, "Body").position.x, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pose(half, "Body").position_weight, 1.0f);

    anim.advance(0.25f);
    EXPECT_FALSE(anim.is_in_transition(0));
    EXPECT_EQ(anim.current_state_name(0), "Run");
    // The destination played through the fade: 0.5 s at 1.5 × 2.
    EXPECT_NEAR(anim.current_state_time(0), 1.5f, 1e-4f);

    anim.set_float("Speed Z", 0.0f);  // less than 0.1: an instant switch back
    EXPECT_NEAR(pose(anim.advance(0.01f), "Body").position.x, 0.0f, 1e-5f);
    EXPECT_EQ(anim.current_state_name(0), "Idle");
}

TEST_F(Animator, TriggersAreConsumedAndExitTimesSplitLongFrames) {
    anim.set_trigger("Hit");
    // The any-state transition is taken first and the 0.1 s are then spent in Hit, leaving 0.4 s
    // of its clip.
    anim.advance(0.1f);
    EXPECT_EQ(anim.current_state_name(0), "Hit");
    EXPECT_FALSE(anim.get_bool("Hit"));  // used up: the any-state transition does not repeat
    // 0.4 s finishes the 0.5 s clip (exit time 1), the other 0.6 s play on in Idle.
    anim.advance(1.0f);
    EXPECT_EQ(anim.current_state_name(0), "Idle");
    EXPECT_NEAR(anim.current_state_time(0), 0.6f, 1e-5f);
}

TEST_F(Animator, BoolConditionsAndExitTimeHoldUntilBoth) {
    anim.set_bool("Shoot", true);
    anim.advance(0.1f);
    EXPECT_EQ(anim.current_state_name(0), "Fire");
    anim.advance(2.0f);  // past the clip's end, but Shoot still holds the state
    EXPECT_EQ(anim.current_state_name(0), "Fire");
    // A zero advance still returns a pose. Fire does not loop, so past its end it holds the last
    // position.
    EXPECT_NEAR(pose(anim.advance(0.0f), "Body").position.x, 30.0f, 1e-5f);
    anim.set_bool("Shoot", false);
    anim.advance(0.01f);
    EXPECT_EQ(anim.current_state_name(0), "Idle");
}

TEST_F(Animator, ReportsClipLengthAndStateSpeed) {
    EXPECT_FLOAT_EQ(anim.current_clip_length(0), 1.0f);
    anim.set_float("Speed Z", 1.0f);  // keeps Run from fading back to Idle
    ASSERT_TRUE(anim.play_from_start("Run", 0));
    EXPECT_FLOAT_EQ(anim.current_clip_length(0), 2.0f);
    EXPECT_FLOAT_EQ(anim.current_state_speed(0), 3.0f);  // 1.5 × "Mult" 2
    anim.set_float("Mult", 1.0f);
    anim.set_speed(0.5f);  // the controller's speed is not the state's
    EXPECT_FLOAT_EQ(anim.current_state_speed(0), 1.5f);
    EXPECT_FLOAT_EQ(anim.current_clip_length(1), 1.0f);
    // An index beyond the layers gives 0 or an empty name instead of an error.
    EXPECT_FLOAT_EQ(anim.current_clip_length(7), 0.0f);
    EXPECT_EQ(anim.current_state_name(7), "");
    anim.advance(1.0f);
    // 1 s × 0.5 animator speed × 1.5 state speed, which is 0.375 of the 2 s clip.
    EXPECT_NEAR(anim.current_state_time(0), 0.75f, 1e-5f);
    EXPECT_NEAR(anim.current_normalized_time(0), 0.375f, 1e-5f);
}

TEST_F(Animator, PlayKeepsAPlayingStateAndPlayFromStartRestartsIt) {
    anim.set_float("Speed Z", 1.0f);  // keeps Run from fading back to Idle
    anim.play("Run");                 // layer -1: the first layer with the state
    anim.advance(0.1f);
    const float t = anim.current_state_time(0);
    EXPECT_GT(t, 0.0f);
    anim.play("Run", 0);
    EXPECT_FLOAT_EQ(anim.current_state_time(0), t);
    anim.play_from_start("Run", 0);
    EXPECT_FLOAT_EQ(anim.current_state_time(0), 0.0f);
    // The third argument is a fraction of the clip: 0.5 of 2 s is 1 s.
    anim.play_from_start("Run", 0, 0.5f);
    EXPECT_FLOAT_EQ(anim.current_state_time(0), 1.0f);
    // Aim exists on layer 1 alone, so the search without a layer ends there.
    EXPECT_TRUE(anim.play("Aim"));
    EXPECT_EQ(anim.current_state_name(1), "Aim");

    LogCapture log;
    // The repeated name warns once and Run on layer 1 warns on its own, making two lines. A
    // refused play leaves the running state as it was.
    EXPECT_FALSE(anim.play("Pistol Idle"));
    EXPECT_FALSE(anim.play("Pistol Idle"));
    EXPECT_FALSE(anim.play("Run", 1));
    EXPECT_EQ(anim.current_state_name(0), "Run");
    EXPECT_TRUE(log.contains("no state \"Pistol Idle\""));
    EXPECT_EQ(log.lines().size(), 2u);  // once per name and layer
}

TEST_F(Animator, LayersBlendByWeightAndTheBaseAlwaysPlays) {
    anim.set_layer_weight(0, 0.0f);  // stored, but the base layer plays in full
    EXPECT_FLOAT_EQ(anim.layer_weight(0), 0.0f);
    const AnimatorFrame& none = anim.advance(0.1f);
    EXPECT_FLOAT_EQ(pose(none, "Body").position.x, 0.0f);
    EXPECT_FLOAT_EQ(pose(none, "Body").position_weight, 1.0f);
    EXPECT_FALSE(pose(none, "Arm").any());  // only the idle upper layer at weight 0 touches it

    anim.set_layer_weight(1, 0.5f);
    const AnimatorFrame& half = anim.advance(0.1f);
    // Weight 0.5 between the base's 0 and Aim's 20.
    EXPECT_NEAR(pose(half, "Body").position.x, 10.0f, 1e-5f);
    // With no base value to mix with, the position stays at the full 4 and the weight carries the
    // half. Applying it over a pose at 0 gives 2.
    EXPECT_NEAR(pose(half, "Arm").position.y, 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pose(half, "Arm").position_weight, 0.5f);  // half covers the rest pose
    EXPECT_NEAR(pose(half, "Arm").applied_over(LocalPose{}).position.y, 2.0f, 1e-5f);

    LocalPose rest;
    rest.position = {0, -2, 0};
    // Once a rest pose is known, the blend is finished inside advance: halfway from -2 to 4 is 1,
    // and the weight becomes 1 since nothing is left to mix.
    anim.set_rest_pose("Arm", rest);
    const AnimatorFrame& rested = anim.advance(0.1f);
    EXPECT_NEAR(pose(rested, "Arm").position.y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pose(rested, "Arm").position_weight, 1.0f);

    anim.set_layer_weight(1, 7.0f);  // clamped to 1
    EXPECT_FLOAT_EQ(anim.layer_weight(1), 1.0f);
    EXPECT_NEAR(pose(anim.advance(0.1f), "Body").position.x, 20.0f, 1e-5f);
    EXPECT_FALSE(anim.set_layer_weight(2, 1.0f));
}

TEST_F(Animator, SwappingTheControllerKeepsParametersByName) {
    anim.set_float("Speed Z", 0.7f);
    anim.set_bool("Shoot", true);
    anim.set_speed(0.5f);
    anim.set_apply_root_motion(true);
    // Leaves Idle, so the swap has a state in progress to drop.
    anim.advance(0.3f);

    auto other = testing::make_controller(R"({"name": "double",
        "parameters": [{"name": "Speed Z", "type": "float"}, {"name": "Shoot", "type": "float", "default": 3},
                       {"name": "New", "type": "bool", "default": true}],
        "layers": [{"name": "Base", "default_state": "Kick",
                    "states": [{"name": "Stand", "clip": "idle"}, {"name": "Kick", "clip": "aim"}]}]})",
                                          clips);
    anim.set_controller(other);
    EXPECT_FLOAT_EQ(anim.get_float("Speed Z"), 0.7f);  // same name and type: kept
    EXPECT_FLOAT_EQ(anim.get_float("Shoot"), 3.0f);    // a different type: the new default
    EXPECT_TRUE(anim.get_bool("New"));
    EXPECT_EQ(anim.layer_count(), 1);
    // default_state wins over list order: Stand comes first.
    EXPECT_EQ(anim.current_state_name(0), "Kick");
    EXPECT_FLOAT_EQ(anim.current_state_time(0), 0.0f);
    EXPECT_FLOAT_EQ(anim.current_clip_length(0), 1.0f);
    EXPECT_FLOAT_EQ(anim.speed(), 0.5f);
    EXPECT_TRUE(anim.apply_root_motion());
    EXPECT_EQ(anim.part_paths(), (std::vector<std::string>{"Body", "Arm"}));

    // Back again: the first controller's own parameters come back at their defaults.
    anim.set_controller(controller);
    EXPECT_FLOAT_EQ(anim.get_float("Speed Z"), 0.7f);
    // Shoot was true before the first swap, but a float of that name took its place, so the bool
    // is back at false.
    EXPECT_FALSE(anim.get_bool("Shoot"));
    EXPECT_FLOAT_EQ(anim.get_float("Mult"), 2.0f);
}

TEST_F(Animator, UnknownParametersAreRefusedWithOneWarning) {
    LogCapture log;
    EXPECT_FALSE(anim.set_float("Speed X", 1.0f));
    EXPECT_FALSE(anim.set_float("Speed X", 2.0f));
    EXPECT_FALSE(anim.set_bool("Speed Z", true));  // exists, but as a float
    EXPECT_FALSE(anim.set_trigger("Shoot"));
    // Two calls with Speed X warn once, and the two type mismatches once each.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("no float parameter \"Speed X\""));
    EXPECT_FLOAT_EQ(anim.get_float("Speed X"), 0.0f);
}

TEST(AnimatorWithoutController, IsHarmless) {
    // With no controller set, the counts and lists come back empty and play is refused.
    AnimatorState anim;
    EXPECT_TRUE(anim.advance(1.0f).events.empty());
    EXPECT_FALSE(anim.play("Idle"));
    EXPECT_EQ(anim.layer_count(), 0);
    EXPECT_TRUE(anim.part_paths().empty());
}

}  // namespace
}  // namespace pf::anim
