/*
 * Runs the Animator component inside an engine: templates and JSON assets held in memory are
 * loaded and instantiated, then the animator writes clip poses to transforms and calls component
 * operations named by clip events. Tests that need exact clip times call advance directly; the
 * others run engine frames, so that the time scale, the animation system and deferred destruction
 * take part. The files must be in place before a template that uses them is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "animation_component_fixture.h"
#include "platform/animation/animator.h"
#include "platform/content/scene_loader.h"
#include "platform/core/euler.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace pf {
namespace {

// Registration happens at static initialization, before the tests run. It lets a template name
// this component type and lets events find its methods by operation name.
const ComponentRegistrar<testing::EventReceiver> receiver_type(
    "AnimEventReceiver", [](TypeBuilder<testing::EventReceiver>& t) {
        t.operation("Hit", &testing::EventReceiver::Hit)
            .operation("Step", &testing::EventReceiver::Step);
    });

// A second receiver type with the same operation: both are called.
struct OtherReceiver : Behaviour {
    int hits = 0;
    void Hit() { ++hits; }
};
const ComponentRegistrar<OtherReceiver> other_type("AnimOtherReceiver",
                                                   [](TypeBuilder<OtherReceiver>& t) {
                                                       t.operation("Hit", &OtherReceiver::Hit);
                                                   });

// Body climbs from 1 to 3, so y is 2 at 0.5 s, and the arm has turned to 45° by then. No component
// here handles Nobody, which exercises the warning.
constexpr const char* kSwing = R"({"name": "swing", "length": 1, "loop": false,
  "tracks": [
    {"path": "Body", "position": [{"time": 0, "value": [0, 1, 0]}, {"time": 1, "value": [0, 3, 0]}]},
    {"path": "Body/Arm", "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}],
  "events": [{"time": 0.5, "operation": "Hit"}, {"time": 0.75, "operation": "Step", "argument": 2.5},
             {"time": 0.8, "operation": "Nobody"}]})";
// The scale is a constant 2, so tests can read it at whatever clip time the state has reached.
constexpr const char* kStill = R"({"name": "still", "length": 2, "loop": true,
  "tracks": [{"path": "Body", "scale": [{"time": 0, "value": [2, 2, 2]}, {"time": 2, "value": [2, 2, 2]}]}]})";
// The empty path addresses the animator's own object, which moves 2 units along z per loop.
constexpr const char* kWalk = R"({"name": "walk", "length": 1, "loop": true,
  "tracks": [{"path": "", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 2]}]}]})";

// Still runs at 0.5 × Fast, giving 1.5 when Fast is 3. Empty has no clip, so entering it shows
// what happens to parts that are no longer animated. Upper starts at weight 0 and leaves the base
// layer's poses alone.
constexpr const char* kControllerA = R"({"name": "a",
  "parameters": [{"name": "Fast", "type": "float", "default": 1}, {"name": "Go", "type": "trigger"}],
  "layers": [
    {"name": "Base", "default_state": "Swing", "states": [
      {"name": "Swing", "clip": "swing", "speed": 1},
      {"name": "Still", "clip": "still", "speed": 0.5, "speed_parameter": "Fast"},
      {"name": "Empty"}],
     "transitions": [{"from": "Swing", "to": "Still", "conditions": [{"parameter": "Go", "mode": "trigger"}]}]},
    {"name": "Upper", "weight": 0, "default_state": "Still", "states": [{"name": "Still", "clip": "still"}]}]})";
// Shares Fast with controller a but has the default 7, so a kept value can be told from a reset
// one. It has no position track.
constexpr const char* kControllerB = R"({"name": "b",
  "parameters": [{"name": "Fast", "type": "float", "default": 7}],
  "layers": [{"name": "Base", "default_state": "Still", "states": [{"name": "Still", "clip": "still"}]}]})";
// No default_state is given; the first listed state, Walk, is the one that plays.
constexpr const char* kControllerWalk = R"({"name": "walker",
  "layers": [{"name": "Base", "states": [{"name": "Walk", "clip": "walk"}, {"name": "Idle"}]}]})";

class AnimatorTest : public testing::AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        files["animation/swing.json"] = kSwing;
        files["animation/still.json"] = kStill;
        files["animation/walk.json"] = kWalk;
        files["animation/a.json"] = kControllerA;
        files["animation/b.json"] = kControllerB;
        files["animation/walker.json"] = kControllerWalk;
        // The rest values, y 5 for Body and x rotation 10 for Arm, lie outside what the clips
        // produce, so a test can tell a restored pose from an animated one.
        files["templates/hero.json"] = R"({"name": "Hero", "components": [
            {"type": "Animator", "controller": "animation/a"}, {"type": "AnimEventReceiver"}],
          "children": [{"name": "Body", "position": [0, 5, 0], "scale": 1,
                        "children": [{"name": "Arm", "position": [1, 0, 0], "rotation": [10, 0, 0]}]}]})";
    }
    // Returns null when the template fails to load, after recording the load error as a test
    // failure.
    Object* spawn(const std::string& name = "templates/hero") {
        LoadContext ctx("test");
        auto t = load_template(name, ctx);
        EXPECT_TRUE(ctx.ok()) << (ctx.ok() ? "" : ctx.errors()[0].text());
        return t ? instantiate(world(), *t) : nullptr;
    }
    // Runs frames of `dt` real seconds until `seconds` of real time have passed.
    void run_real(double seconds, double dt) {
        // Rounds because 2.0 / (1.0 / 60) may fall just below 120, and truncating would lose a
        // frame.
        const int n = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) engine->frame(dt);
    }
};

// Expected calls follow from the clip time reached, run × time_scale: 20 s at 0.05 gives 1 s and
// passes both events, 5 s gives 0.25 s and passes neither. Swing does not loop, so running for 2 s
// still gives one call.
struct FrameCase {
    const char* name;
    double frame;  // real seconds per frame
    float time_scale;
    double run;  // real seconds run
    int hits;    // "Hit" at 0.5 s of clip time, once
    int steps;
};

class AnimatorEventFrames : public AnimatorTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(AnimatorEventFrames, EventsCallOperationsOnceWhateverTheFrames) {
    const FrameCase& c = GetParam();
    Object* hero = spawn();
    ASSERT_NE(hero, nullptr);
    auto* receiver = hero->get_component<testing::EventReceiver>();
    Time::set_time_scale(c.time_scale);
    LogCapture log;
    run_real(c.run, c.frame);
    EXPECT_EQ(receiver->hits, c.hits);
    EXPECT_EQ(receiver->steps, c.steps);
    if (c.steps) {
        EXPECT_DOUBLE_EQ(receiver->last_amount, 2.5);
    }
    // The event nobody handles warns once, however often it is crossed.
    int warnings = 0;
    for (const auto& l : log.lines()) warnings += l.text.find("\"Nobody\"") != std::string::npos;
    // Nobody sits at 0.8 s, just after Step at 0.75 s. No case stops between the two, so steps
    // also tells whether Nobody was reached.
    EXPECT_EQ(warnings, c.steps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AnimatorEventFrames,
    ::testing::Values(FrameCase{"tiny", 0.001, 1.0f, 2.0, 1, 1},
                      FrameCase{"sixty", 1.0 / 60, 1.0f, 2.0, 1, 1},
                      // One frame jumps over both events (frames are clamped to 1/3 s).
                      FrameCase{"jump", 1.0 / 3, 1.0f, 1.0, 1, 1},
                      FrameCase{"slow_motion", 1.0 / 60, 0.05f, 20.0, 1, 1},
                      FrameCase{"slow_motion_short", 1.0 / 60, 0.05f, 5.0, 0, 0},
                      FrameCase{"paused", 1.0 / 60, 0.0f, 3.0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, EveryComponentWithTheOperationIsCalled) {
    Object* hero = spawn();
    auto* other = hero->add_component<OtherReceiver>();
    engine->run_seconds(1.0);
    EXPECT_EQ(hero->get_component<testing::EventReceiver>()->hits, 1);
    EXPECT_EQ(other->hits, 1);
}

TEST_F(AnimatorTest, PosesDriveChildrenOverTheirRestPose) {
    Object* hero = spawn();
    Transform& body = hero->find("Body")->transform();
    Transform& arm = hero->find("Body/Arm")->transform();
    auto* anim = hero->get_component<Animator>();
    anim->advance(0.5f);
    EXPECT_NEAR(body.local_position().y, 2.0f, 1e-5f);
    const glm::vec3 euler = quat_to_euler(arm.local_rotation());
    EXPECT_NEAR(euler.y, 45.0f, 1e-3f);
    // Channels no clip animates stay the part's own: the arm keeps its position.
    EXPECT_NEAR(arm.local_position().x, 1.0f, 1e-6f);
    // Code may move what the controller never animates (the arm's scale).
    arm.set_local_scale(glm::vec3(3.0f));
    anim->advance(0.1f);
    EXPECT_FLOAT_EQ(arm.local_scale().x, 3.0f);
    // A state that leaves a part alone puts it back to its rest pose.
    anim->play("Empty");
    anim->advance(0.1f);
    EXPECT_NEAR(body.local_position().y, 5.0f, 1e-5f);
    // Swing held this angle at 0; 10 is the template's value.
    EXPECT_NEAR(quat_to_euler(arm.local_rotation()).x, 10.0f, 1e-3f);
}

TEST_F(AnimatorTest, ClipLengthStateSpeedLayersAndTriggers) {
    Object* hero = spawn();
    auto* anim = hero->get_component<Animator>();
    EXPECT_EQ(anim->current_state_name(0), "Swing");
    EXPECT_FLOAT_EQ(anim->current_clip_length(0), 1.0f);
    EXPECT_FLOAT_EQ(anim->current_state_speed(0), 1.0f);
    anim->set_float("Fast", 3.0f);
    // The state changes in the step below, not here. The transition has no duration, so it
    // switches at once instead of fading.
    anim->set_trigger("Go");
    engine->step();
    EXPECT_EQ(anim->current_state_name(0), "Still");
    EXPECT_FLOAT_EQ(anim->current_clip_length(0), 2.0f);
    EXPECT_FLOAT_EQ(anim->current_state_speed(0), 1.5f);
    EXPECT_EQ(anim->layer_index("Upper"), 1);
    EXPECT_FLOAT_EQ(anim->layer_weight(1), 0.0f);
    anim->set_layer_weight(1, 0.25f);
    EXPECT_FLOAT_EQ(anim->layer_weight(1), 0.25f);
    // The animator's speed multiplies play but not the state's reported speed.
    anim->set_speed(0.0f);
    const float before = anim->current_normalized_time(0);
    engine->run_frames(10);
    EXPECT_FLOAT_EQ(anim->current_normalized_time(0), before);
    EXPECT_FLOAT_EQ(anim->current_state_speed(0), 1.5f);
}

TEST_F(AnimatorTest, AnimationsFollowTheTimeScale) {
    Object* hero = spawn();
    auto* anim = hero->get_component<Animator>();
    Time::set_time_scale(0.5f);
    run_real(1.0, 1.0 / 60);
    // Swing is 1 s long, so normalized time equals clip seconds: 1 s × 0.5.
    EXPECT_NEAR(anim->current_normalized_time(0), 0.5f, 1e-3f);
    anim->unscaled_time = true;
    run_real(0.25, 1.0 / 60);
    // The 0.25 s count in full on top of 0.5; with scaling the result would have been 0.625.
    EXPECT_NEAR(anim->current_normalized_time(0), 0.75f, 1e-3f);
}

TEST_F(AnimatorTest, SwappingControllerKeepsRestPosesAndSharedParameters) {
    Object* hero = spawn();
    auto* anim = hero->get_component<Animator>();
    anim->set_float("Fast", 4.0f);
    anim->advance(0.5f);  // the body is now animated away from its rest height
    ASSERT_TRUE(anim->set_controller("animation/b"));
    EXPECT_EQ(anim->current_controller()->name, "b");
    EXPECT_EQ(anim->current_state_name(0), "Still");
    EXPECT_FLOAT_EQ(anim->get_float("Fast"), 4.0f);
    anim->advance(0.1f);
    Transform& body = hero->find("Body")->transform();
    EXPECT_FLOAT_EQ(body.local_scale().x, 2.0f);
    // B never animates the body's position: it keeps the animated value, and going back to A's
    // empty state restores the original rest height, not the animated one.
    ASSERT_TRUE(anim->set_controller("animation/a"));
    anim->play("Empty");
    anim->advance(0.1f);
    EXPECT_NEAR(body.local_position().y, 5.0f, 1e-5f);

    LogCapture log;
    // A failed swap returns false, logs the asset path and leaves the current controller in place.
    EXPECT_FALSE(anim->set_controller("animation/missing"));
    EXPECT_TRUE(log.contains("animation/missing"));
    EXPECT_EQ(anim->current_controller()->name, "a");
}

TEST_F(AnimatorTest, RootMotionMovesTheObjectAcrossLoops) {
    files["templates/walker.json"] =
        R"({"name": "Walker", "position": [1, 0, 0], "rotation": [0, 90, 0],
      "components": [{"type": "Animator", "controller": "animation/walker", "applyRootMotion": true}]})";
    Object* walker = spawn("templates/walker");
    auto* anim = walker->get_component<Animator>();
    for (int i = 0; i < 5; ++i) anim->advance(0.5f);  // 2.5 loops of 2 m each
    // Turned 90° about y, the clip's forward (+z) walk goes along +x from where it stood.
    EXPECT_NEAR(walker->transform().local_position().x, 1.0f + 5.0f, 1e-3f);
    EXPECT_NEAR(walker->transform().local_position().z, 0.0f, 1e-3f);
    // Without root motion the clip places the object itself.
    anim->set_apply_root_motion(false);
    anim->advance(0.25f);  // clip time 2.75 → 0.75 of a loop
    // 0.75 × 2 = 1.5. The clip's position replaces the accumulated one, so the x of 6 drops to 0
    // and the starting offset is gone.
    EXPECT_NEAR(walker->transform().local_position().z, 1.5f, 1e-3f);
    EXPECT_NEAR(walker->transform().local_position().x, 0.0f, 1e-3f);
    // A state that does not animate the object leaves it where code puts it.
    anim->play("Idle");
    // Placed after play and before advance: unlike a child part, the animator's own object is not
    // returned to its starting pose.
    walker->transform().set_local_position({7, 0, 7});
    anim->advance(0.25f);
    EXPECT_EQ(walker->transform().local_position(), glm::vec3(7, 0, 7));
}

TEST_F(AnimatorTest, MissingPartWarnsOnceAndTheRestStillAnimates) {
    files["templates/armless.json"] = R"({"name": "Armless", "components": [
        {"type": "Animator", "controller": "animation/a"}], "children": [{"name": "Body"}]})";
    // Capturing starts before the spawn so that a warning given while parts are looked up is
    // counted too.
    LogCapture log;
    Object* o = spawn("templates/armless");
    engine->run_frames(30);
    int warnings = 0;
    for (const auto& l : log.lines()) warnings += l.text.find("\"Body/Arm\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // 1 is the height at clip time 0, so a greater one proves that time moved on for Body.
    EXPECT_GT(o->find("Body")->transform().local_position().y, 1.0f);
}

TEST_F(AnimatorTest, DisabledOrDestroyedAnimatorsStop) {
    Object* hero = spawn();
    auto* anim = hero->get_component<Animator>();
    anim->set_enabled(false);
    engine->run_seconds(1.0);
    EXPECT_EQ(hero->get_component<testing::EventReceiver>()->hits, 0);
    EXPECT_FLOAT_EQ(anim->current_normalized_time(0), 0.0f);
    // Enabled again so that the destruction has a running animator to remove.
    anim->set_enabled(true);
    world().destroy(hero);
    // Destruction needs frames to complete; the static count then shows that no animator stayed
    // registered.
    engine->run_frames(2);
    EXPECT_EQ(AnimationSystem::animator_count(), 0u);
}

// Handles "Hit" by swapping its animator's controller or destroying its own object.
struct Disruptor : Behaviour {
    // Chooses what Hit does: true destroys the object, false swaps the controller.
    bool destroy = false;
    int steps = 0;
    // Runs inside Animator::advance while its events are being delivered, so the animator must
    // cope with losing its controller or its object halfway through the list.
    void Hit() {
        if (destroy)
            object().world().destroy(&object());
        else
            get_component<Animator>()->set_controller("animation/b");
    }
    void Step(double) { ++steps; }
};
const ComponentRegistrar<Disruptor> disruptor_type("AnimDisruptor", [](TypeBuilder<Disruptor>& t) {
    t.operation("Hit", &Disruptor::Hit).operation("Step", &Disruptor::Step);
});

TEST_F(AnimatorTest, OperationsMaySwapTheControllerOrDestroyTheObjectMidEvents) {
    for (bool destroy : {false, true}) {
        Object* o = world().create_object("Disrupted");
        auto* d = o->add_component<Disruptor>();
        d->destroy = destroy;
        auto* anim = o->add_component<Animator>();
        ASSERT_TRUE(anim->set_controller("animation/a"));
        anim->advance(1.0f);  // crosses "Hit" then "Step" in one go
        // Swapped: the events already crossed still arrive. Destroyed: the rest are dropped.
        EXPECT_EQ(d->steps, destroy ? 0 : 1);
        if (!destroy) {
            EXPECT_EQ(anim->current_controller()->name, "b");
        }
        // Completes the destruction, and in the swap round plays the new controller for two
        // frames.
        engine->run_frames(2);
    }
}

struct BadContent {
    const char* name;
    const char* controller;
    const char* clip;
    const char* expected;  // fragment of the error
};

class AnimatorBadContent : public AnimatorTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(AnimatorBadContent, ErrorsNameTheFileAndJsonPath) {
    const BadContent& c = GetParam();
    files["animation/bad.json"] = c.controller;
    if (*c.clip) files["animation/broken.json"] = c.clip;
    files["templates/bad.json"] =
        R"({"name": "Bad", "components": [{"type": "Animator", "controller": "animation/bad"}]})";
    LoadContext ctx("test");
    auto t = load_template("templates/bad", ctx);
    // Load errors are collected in ctx and later ones in the log, so capturing can begin after the
    // load.
    LogCapture log;
    Object* o = t ? instantiate(world(), *t) : nullptr;
    // Joined because an error may surface while loading or while instantiating, and the test
    // accepts either.
    std::string all;
    for (const auto& e : ctx.errors()) all += e.text() + "\n";
    for (const auto& l : log.lines()) all += l.text + "\n";
    EXPECT_EQ(o, nullptr);
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;
}

// Expected fragments hold the file, then a JSON path with zero-based indexes. broken_clip has a
// key at time 2 in a clip of length 1, and its error names the clip's file rather than the
// controller's. The not_json case expects the file name alone.
INSTANTIATE_TEST_SUITE_P(
    Content, AnimatorBadContent,
    ::testing::Values(
        BadContent{
            "unknown_clip",
            R"({"name": "bad", "layers": [{"name": "Base", "states": [{"name": "S", "clip": "nope"}]}]})",
            "", "animation/bad.json: /layers/0/states/0/clip"},
        BadContent{
            "misspelt_field",
            R"({"name": "bad", "layers": [{"name": "Base", "states": [{"name": "S", "sped": 2}]}]})",
            "", "animation/bad.json: /layers/0/states/0/sped"},
        BadContent{
            "broken_clip",
            R"({"name": "bad", "layers": [{"name": "Base", "states": [{"name": "S", "clip": "broken"}]}]})",
            R"({"name": "broken", "length": 1, "tracks": [{"path": "A", "position": [{"time": 2, "value": [0, 0, 0]}]}]})",
            "animation/broken.json: /tracks/0/position/0"},
        BadContent{"not_json", "{", "", "animation/bad.json"}),
    [](const auto& info) { return std::string(info.param.name); });

// The controller file does not exist here, so the error has to point at the template field that
// refers to it.
TEST_F(AnimatorTest, MissingControllerAssetNamesTheField) {
    files["templates/bad.json"] =
        R"({"name": "Bad", "components": [{"type": "Animator", "controller": "animation/none"}]})";
    LoadContext ctx("templates/bad.json");
    auto t = load_template("templates/bad", ctx);
    LogCapture log;
    Object* o = t ? instantiate(world(), *t) : nullptr;
    EXPECT_EQ(o, nullptr);
    EXPECT_TRUE(log.contains("/components/0/controller"))
        << (log.lines().empty() ? "" : log.lines()[0].text);
}

}  // namespace
}  // namespace pf
