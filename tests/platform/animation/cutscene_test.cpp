/*
 * Tests cut-scene parsing and the CutscenePlayer on its own, without an engine or objects. The
 * text is parsed against the fixture's clip library, the player shares the resulting cut-scene,
 * and each advance call returns a frame with the poses and events of that step. Poses are looked
 * up by part index, and event times count from the start of the step. Because time moves only by
 * the amounts passed in, the expected values can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/animation/cutscene_player.h"
#include "test_assets.h"

namespace pf::anim {
namespace {

class Cutscenes : public ::testing::Test {
protected:
    void SetUp() override {
        // The runner walks +z one metre per second; the door swings and knocks at 0.5 s.
        clips.add(testing::make_clip(R"({"name": "walk", "length": 2, "tracks": [{"path": "",
            "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 2]}]}],
            "events": [{"time": 0, "operation": "StartWalk"}, {"time": 2, "operation": "EndWalk"}]})"));
        // This clip loops, so a track longer than one second knocks again on each pass.
        clips.add(testing::make_clip(R"({"name": "door", "length": 1, "loop": true, "tracks": [
            {"path": "Hinge", "scale": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]}],
            "events": [{"time": 0.5, "operation": "Knock", "argument": "wood"}]})"));
    }
    // Records a failure and gives null if the text does not parse. EXPECT is used because ASSERT
    // macros need a function that returns void.
    std::shared_ptr<const Cutscene> load(const std::string& json) {
        auto r = parse_cutscene_text(json, "test cut-scene", clips.lookup());
        EXPECT_TRUE(r) << r.error_text();
        return r ? std::make_shared<const Cutscene>(std::move(*r.value)) : nullptr;
    }
    // The frame's poses are in the same order as part_paths, so the position of a path in that
    // list selects its pose.
    int part(const CutscenePlayer& p, const std::string& path) {
        const auto& paths = p.part_paths();
        const auto it = std::find(paths.begin(), paths.end(), path);
        EXPECT_NE(it, paths.end()) << path;
        return static_cast<int>(it - paths.begin());
    }
    ClipLibrary clips;
};

// The runner's track goes from 0 to 2, the length of its clip. The door's goes from 1.5 to 3.5,
// two passes of its looping clip, with knocks at 2.0 and 3.0.
const char* kScene = R"({"name": "intro", "tracks": [
    {"path": "Runner", "clip": "walk"},
    {"path": "Door", "clip": "door", "start": 1.5, "duration": 2.0}]})";

TEST_F(Cutscenes, DurationDefaultsToTheLastTrackEnd) {
    auto scene = load(kScene);
    ASSERT_TRUE(scene);
    // The latest track end counts: the larger of 0 + 2 and 1.5 + 2.0.
    EXPECT_FLOAT_EQ(scene->duration, 3.5f);
    // A track's path is joined to the paths inside its clip. The walk clip's path is empty, so
    // "Runner" stands alone with no slash added.
    EXPECT_EQ(scene->part_paths, (std::vector<std::string>{"Runner", "Door/Hinge"}));
    auto fixed =
        load(R"({"name": "x", "duration": 1, "tracks": [{"path": "Runner", "clip": "walk"}]})");
    // A written duration wins even when it is shorter than a track, here 1 against 2.
    EXPECT_FLOAT_EQ(fixed->duration, 1.0f);
}

TEST_F(Cutscenes, PlaysPosesAndEventsUntilItsDuration) {
    CutscenePlayer player(load(kScene));
    EXPECT_FALSE(player.is_playing());
    EXPECT_TRUE(player.advance(1.0f).events.empty());  // not started: drives nothing
    player.play();
    const int runner = part(player, "Runner"), hinge = part(player, "Door/Hinge");

    // The step from 0 to 1 includes its start, otherwise an event at time 0 would never fire.
    const CutsceneFrame& f1 = player.advance(1.0f);
    ASSERT_EQ(f1.events.size(), 1u);
    EXPECT_EQ(f1.events[0].operation, "StartWalk");
    EXPECT_EQ(f1.events[0].path, "Runner");
    EXPECT_NEAR(f1.poses[static_cast<std::size_t>(runner)].position.z, 1.0f, 1e-5f);
    EXPECT_FALSE(f1.poses[static_cast<std::size_t>(hinge)].any());  // the door starts at 1.5

    const CutsceneFrame& f2 = player.advance(1.25f);  // to 2.25: walk ends, door at 0.75
    ASSERT_EQ(f2.events.size(), 2u);
    // Both at 2.0 of the cut-scene, one second into the step; equal times keep the track order.
    EXPECT_EQ(f2.events[0].operation, "EndWalk");
    // Counted from the start of the step at 1.0: the walk ends at 2.0, and the knock comes at 1.5
    // + 0.5 = 2.0, so both give 1.0.
    EXPECT_NEAR(f2.events[0].at, 1.0f, 1e-5f);
    EXPECT_EQ(f2.events[1].operation, "Knock");
    EXPECT_EQ(f2.events[1].path, "Door");
    EXPECT_EQ(std::get<std::string>(f2.events[1].argument), "wood");
    EXPECT_NEAR(f2.events[1].at, 1.0f, 1e-5f);
    EXPECT_NEAR(f2.poses[static_cast<std::size_t>(runner)].position.z, 2.0f, 1e-5f);  // held end
    // The door is 2.25 - 1.5 = 0.75 into its clip, so the scale is 1 + 2 * 0.75 = 2.5.
    EXPECT_NEAR(f2.poses[static_cast<std::size_t>(hinge)].scale.x, 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(player.time(), 2.25f);

    // The step is cut off at 3.5, so just the knock at 3.0 is left, however long the step is.
    const CutsceneFrame& f3 = player.advance(5.0f);  // past the end: the door knocks once more
    ASSERT_EQ(f3.events.size(), 1u);
    EXPECT_TRUE(f3.ended);
    EXPECT_FALSE(player.is_playing());
    EXPECT_FLOAT_EQ(player.time(), 3.5f);
    // The end is reported in one frame. Later calls find the player stopped and don't repeat it.
    EXPECT_FALSE(player.advance(1.0f).ended);
}

TEST_F(Cutscenes, StopRewindsAndPlayWhilePlayingGoesOn) {
    CutscenePlayer player(load(kScene));
    player.play();
    player.advance(0.5f);
    player.play();  // already playing: no restart
    EXPECT_FLOAT_EQ(player.time(), 0.5f);
    player.stop();
    EXPECT_FALSE(player.is_playing());
    EXPECT_FLOAT_EQ(player.time(), 0.0f);
    // A stopped player still returns a frame, but one with no events, no end mark and no channel
    // set in any pose, so nothing would be driven by it.
    const CutsceneFrame& stopped = player.advance(1.0f);
    EXPECT_TRUE(stopped.events.empty());
    EXPECT_FALSE(stopped.ended);
    EXPECT_TRUE(std::none_of(stopped.poses.begin(), stopped.poses.end(),
                             [](const LocalPose& p) { return p.any(); }));
    // Played again, it starts over and its start events fire again.
    player.play();
    ASSERT_EQ(player.advance(0.1f).events.size(), 1u);
}

// Both tracks are reported from one parse: an unknown clip name and a speed of 0, which is not
// allowed.
TEST_F(Cutscenes, BadTracksNameTheirPath) {
    auto r = parse_cutscene_text(R"({"name": "x", "tracks": [{"path": "A", "clip": "nope"},
        {"path": "B", "clip": "walk", "speed": 0}]})",
                                 "cutscenes/x.json", clips.lookup());
    ASSERT_FALSE(r);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].json_path, "/tracks/0/clip");
    EXPECT_EQ(r.errors[1].json_path, "/tracks/1/speed");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It fixes the layout of file, pointer and message.
    EXPECT_EQ(r.errors[0].text().rfind("cutscenes/x.json: /tracks/0/clip: expected", 0), 0u);
}

TEST_F(Cutscenes, ExampleFileLoads) {
    // Needs the real example clips, since the example cut-scene is resolved against this library
    // and not the fixture's.
    ClipLibrary lib;
    for (const char* f : {"data/animation/example_idle.json", "data/animation/example_wave.json"})
        lib.add(std::move(*load_clip_file(f).value));
    auto r = load_cutscene_file("data/animation/example_cutscene.json", lib.lookup());
    ASSERT_TRUE(r) << r.error_text();
    EXPECT_FLOAT_EQ(r.value->duration, 2.5f);
}

}  // namespace
}  // namespace pf::anim
