/*
 * Runs cut-scenes through the CutscenePlayer component on objects in a running engine. SetUp
 * writes clips, a cut-scene and a template as JSON into the fixture's files, and spawn turns the
 * template into objects. The tests then start or stop the player, let engine time pass, and read
 * the results from object transforms and from the receiver's hit count. Messages about missing
 * parts and faulty assets are checked through the captured log.
 */
#include <gtest/gtest.h>

#include "animation_component_fixture.h"
#include "platform/animation/cutscene_player_component.h"
#include "platform/content/scene_loader.h"
#include "platform/log/log.h"

namespace pf {
namespace {

struct CutsceneReceiver : testing::EventReceiver {};
// Registers the type during static initialization, so the template can name
// "CutsceneEventReceiver" by the time a test loads it. The operation name "Hit" must match the one
// in the slide clip's event, as that is how the event finds the method.
const ComponentRegistrar<CutsceneReceiver> receiver_type("CutsceneEventReceiver",
                                                         [](TypeBuilder<CutsceneReceiver>& t) {
                                                             t.operation("Hit",
                                                                         &CutsceneReceiver::Hit);
                                                         });

class CutsceneTest : public testing::AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        // Slide moves the bound object itself, as its track path is empty, by 4 units in one
        // second. Lift moves a child named Leaf by 2 units.
        files["animation/slide.json"] = R"({"name": "slide", "length": 1,
          "tracks": [{"path": "", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 4]}]}],
          "events": [{"time": 0.5, "operation": "Hit"}]})";
        files["animation/lift.json"] = R"({"name": "lift", "length": 1,
          "tracks": [{"path": "Leaf", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}]})";
        // Slide runs from 0 to 1 and lift from 1 to 2, so in the last of the three seconds both
        // parts just hold their end poses. The lift track on "Door" with the clip's path "Leaf"
        // drives Door/Leaf.
        files["animation/intro.json"] = R"({"name": "intro", "duration": 3, "tracks": [
            {"path": "Runner", "clip": "slide", "start": 0},
            {"path": "Door", "clip": "lift", "start": 1}]})";
        files["templates/stage.json"] = R"({"name": "Stage", "components": [
            {"type": "CutscenePlayer", "cutscene": "animation/intro"}],
          "children": [{"name": "Door", "children": [{"name": "Leaf"}]},
                       {"name": "Runner", "components": [{"type": "CutsceneEventReceiver"}]}]})";
    }
    // Gives null if the template did not load. The first load error is then shown in the failure
    // message, and callers must check the pointer.
    Object* spawn() {
        LoadContext ctx("test");
        auto t = load_template("templates/stage", ctx);
        EXPECT_TRUE(ctx.ok()) << (ctx.ok() ? "" : ctx.errors()[0].text());
        return t ? instantiate(world(), *t) : nullptr;
    }
};

TEST_F(CutsceneTest, PlaysDrivesPartsCallsEventsAndEnds) {
    Object* stage = spawn();
    ASSERT_NE(stage, nullptr);
    auto* player = stage->get_component<CutscenePlayer>();
    EXPECT_FLOAT_EQ(player->duration(), 3.0f);
    EXPECT_FALSE(player->is_playing());
    engine->run_seconds(0.5);
    EXPECT_FLOAT_EQ(player->time(), 0.0f);  // nothing plays before Play

    player->play();
    // At 1.5 the slide is over and holds z at 4, while lift is half done, so Leaf is at 1. Leaf
    // moves 2 units a second, so a small timing error counts double, hence the wider tolerance
    // there.
    engine->run_seconds(1.5);
    EXPECT_TRUE(player->is_playing());
    EXPECT_NEAR(player->time(), 1.5f, 1e-3f);
    EXPECT_NEAR(stage->find("Runner")->transform().local_position().z, 4.0f, 1e-4f);
    EXPECT_NEAR(stage->find("Door/Leaf")->transform().local_position().y, 1.0f, 1e-2f);
    EXPECT_EQ(stage->find("Runner")->get_component<CutsceneReceiver>()->hits, 1);

    // Brings the total to 3.5 seconds, past the duration of 3. The player stops by itself, the
    // last pose stays, and the event is not sent again.
    engine->run_seconds(2.0);
    EXPECT_FALSE(player->is_playing());
    EXPECT_NEAR(stage->find("Door/Leaf")->transform().local_position().y, 2.0f, 1e-4f);
    EXPECT_EQ(stage->find("Runner")->get_component<CutsceneReceiver>()->hits, 1);
}

TEST_F(CutsceneTest, BindingsSendATrackToAnotherObjectAndStopRewinds) {
    Object* stage = spawn();
    Object* hero = world().create_object("Hero");
    auto* receiver = hero->add_component<CutsceneReceiver>();
    auto* player = stage->get_component<CutscenePlayer>();
    // The binding is keyed by the track's path in the cut-scene and replaces the stage's own
    // Runner, which must stay at 0. Events follow the binding as well, so the hero needs a
    // receiver.
    player->set_binding("Runner", hero);
    player->play();
    // Slide covers 4 units a second, so 0.75 seconds gives 3. The tolerance of 0.1 allows for
    // 0.025 seconds of frame timing.
    engine->run_seconds(0.75);
    EXPECT_NEAR(hero->transform().local_position().z, 3.0f, 0.1f);
    EXPECT_FLOAT_EQ(stage->find("Runner")->transform().local_position().z, 0.0f);
    EXPECT_EQ(receiver->hits, 1);

    player->stop();
    EXPECT_FALSE(player->is_playing());
    EXPECT_FLOAT_EQ(player->time(), 0.0f);
    const float held = hero->transform().local_position().z;
    engine->run_seconds(0.5);
    EXPECT_FLOAT_EQ(hero->transform().local_position().z, held);  // parts keep their last pose
    // Played again, the event fires again.
    player->play();
    // Passes the event time of 0.5 a second time, so the total becomes 2. Had stop kept the old
    // time, the event would already lie behind.
    engine->run_seconds(0.75);
    EXPECT_EQ(receiver->hits, 2);
}

// This template has no children, so the Runner track has nothing to drive. That gives a warning
// and the cut-scene still plays, whereas an asset that does not parse keeps the object from being
// created.
TEST_F(CutsceneTest, UnboundTrackWarnsAndBadAssetIsAnError) {
    files["templates/bare.json"] = R"({"name": "Bare", "components": [
        {"type": "CutscenePlayer", "cutscene": "animation/intro", "playOnAwake": true}]})";
    // Must exist before the object is created, so that messages from its creation and first frames
    // are caught.
    LogCapture log;
    LoadContext ctx("test");
    Object* bare = instantiate(world(), *load_template("templates/bare", ctx));
    ASSERT_NE(bare, nullptr);
    engine->run_seconds(0.5);
    EXPECT_TRUE(bare->get_component<CutscenePlayer>()->is_playing());
    EXPECT_TRUE(log.contains("track \"Runner\""));

    files["animation/bad_cut.json"] =
        R"({"name": "bad", "tracks": [{"path": "A", "clip": "slide", "speed": -1}]})";
    files["templates/bad.json"] =
        R"({"name": "Bad", "components": [{"type": "CutscenePlayer", "cutscene": "animation/bad_cut"}]})";
    LoadContext bad_ctx("test");
    auto t = load_template("templates/bad", bad_ctx);
    // Drops the earlier messages, so the check below can be met just by the faulty asset.
    log.clear();
    // The failure may show up while loading the template or while creating the object. Both count,
    // as long as the log names the file and the pointer.
    EXPECT_EQ(t ? instantiate(world(), *t) : nullptr, nullptr);
    EXPECT_TRUE(log.contains("animation/bad_cut.json: /tracks/0/speed"));
}

}  // namespace
}  // namespace pf
