// The voxel destruction's sound table: copies on child objects, their lifetimes, owners and
// lookups.
#include <gtest/gtest.h>

#include "feedback_fixture.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "voxel_sound/sound_manager.h"

namespace {

using feedback_test::FeedbackTest;

// The table has two entries named "crash" with different clips, so a lookup that took the later
// one would report "hum". Copies are children of root, which lets copies() count them, and root
// sits at y 10 so that local and world positions differ.
class SoundManagerTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        // Crash lasts 1 second and does not loop, so its copies expire after about 1.1 seconds.
        // Hum is shorter but loops, so its copies stay until something stops or removes them.
        files["sounds/crash.json"] = feedback_test::tone(1.0);
        files["sounds/hum.json"] = feedback_test::tone(0.25);
        files["templates/sound_manager.json"] = R"({"name": "Sounds", "position": [0, 10, 0],
            "components": [{"type": "SoundManager", "sounds": [
                {"name": "crash", "clip": "sounds/crash", "volume": 0.5, "pitch": 1.2,
                 "pitchRandomize": 0.1, "use3Daudio": true, "maxDis": 40, "group": "Game"},
                {"name": "hum", "clip": "sounds/hum", "volume": 1, "pitch": 1, "loop": true},
                {"name": "crash", "clip": "sounds/hum", "volume": 1, "pitch": 1}]}]})";
        root = spawn("templates/sound_manager");
        ASSERT_NE(root, nullptr);
        sm = root->get_component<SoundManager>();
    }
    int copies() const { return root->child_count(); }
    pf::Object* root = nullptr;
    SoundManager* sm = nullptr;
};

TEST_F(SoundManagerTest, OverlappingCopiesEachLiveForTheClipAndATenth) {
    EXPECT_EQ(SoundManager::instance, sm);
    for (int i = 0; i < 3; ++i) sm->Play("crash", "Game", true, {5, 0, 0}, true, 3.0f);
    ASSERT_EQ(copies(), 3);
    ASSERT_EQ(sounds().playbacks().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        pf::Object* c = root->child(i);
        EXPECT_EQ(c->name(), "crash source");
        EXPECT_EQ(c->transform().position(), glm::vec3(5, 0, 0));
        const auto& p = sounds().playbacks()[i];
        EXPECT_EQ(p.clip, "crash");  // the first entry of that name
        // The base pitch of 1.2 varies by up to 0.1 either way, giving 1.1 to 1.3. The small
        // margin allows for float rounding.
        EXPECT_GE(p.params.pitch, 1.1f - 1e-5f);
        EXPECT_LE(p.params.pitch, 1.3f + 1e-5f);
        EXPECT_TRUE(p.params.spatial);
        auto* src = c->get_component<pf::AudioSource>();
        // The entry's volume of 0.5 is multiplied by the 3.0 passed to Play, and the result is
        // kept above 1.
        EXPECT_FLOAT_EQ(src->volume, 1.5f);
        EXPECT_FLOAT_EQ(src->max_distance, 40.0f);
        EXPECT_EQ(src->group, "Game");
    }
    EXPECT_TRUE(sm->IsPlaying("crash"));
    engine->run_seconds(1.05);
    EXPECT_EQ(copies(), 3);
    EXPECT_TRUE(sm->IsPlaying("crash"));
    engine->run_seconds(0.1);
    EXPECT_EQ(copies(), 0);
    EXPECT_FALSE(sm->IsPlaying("crash"));
}

TEST_F(SoundManagerTest, PlainFormsPlayAtTheManagerAndRespectExistingCopies) {
    sm->Play("crash", "A");
    ASSERT_EQ(copies(), 1);
    EXPECT_EQ(root->child(0)->transform().local_position(), glm::vec3(0));
    EXPECT_EQ(root->child(0)->transform().position(), glm::vec3(0, 10, 0));
    // No random pitch and no 3D placement outside the positional form.
    EXPECT_FLOAT_EQ(sounds().playbacks()[0].params.pitch, 1.2f);
    EXPECT_FALSE(sounds().playbacks()[0].params.spatial);
    // With false as the third argument Play does nothing while a copy of that sound exists,
    // whoever owns it: the copy of "A" blocks "B" here and in the positional form below.
    sm->Play("crash", "B", false);
    EXPECT_EQ(copies(), 1);
    sm->Play("crash", "B", false, {1, 1, 1}, true, 1.0f);
    EXPECT_EQ(copies(), 1);
    engine->run_seconds(1.2);
    EXPECT_EQ(copies(), 0);
    // The copy has expired by now, so the same call that was refused before adds a new one.
    sm->Play("crash", "B", false);
    EXPECT_EQ(copies(), 1);
}

TEST_F(SoundManagerTest, StopByOwnerOnlyWhenTheOwnerPlayedLast) {
    sm->Play("hum", "Player");
    sm->Play("hum", "Game");
    engine->run_seconds(5);  // looping copies stay
    ASSERT_EQ(copies(), 2);
    // The last owner is kept for the sound as a whole, not for each copy. "Game" played last, so
    // this stop is ignored, while the stop by "Game" below removes both copies, including the one
    // "Player" started.
    sm->Stop("hum", "Player");
    engine->step();
    EXPECT_EQ(copies(), 2);
    EXPECT_TRUE(sm->IsPlaying("hum"));
    EXPECT_EQ(sounds().playing_count(), 2u);
    sm->Stop("hum", "Game");
    // The voices fall silent at once, but the child objects leave with the next step, so copies()
    // is checked after step().
    EXPECT_EQ(sounds().playing_count(), 0u);
    EXPECT_FALSE(sm->IsPlaying("hum"));
    engine->step();
    EXPECT_EQ(copies(), 0);
    sm->Play("hum", "Game");
    sm->Stop("hum");
    engine->step();
    EXPECT_EQ(copies(), 0);
}

TEST_F(SoundManagerTest, UnknownNamesWarnAndEndTheCheck) {
    pf::LogCapture cap;
    sm->Play("boom", "Game");
    EXPECT_TRUE(cap.contains("Sound whit name boom not found!"));
    EXPECT_EQ(copies(), 0);
    EXPECT_FALSE(sm->IsPlaying("boom"));
    // No result to check: stopping an unknown name must simply return.
    sm->Stop("boom", "Game");

    sm->Play("hum", "Game");
    // Removes the warning from the earlier calls, so the next check can only pass on a new one.
    cap.clear();
    // Names are checked in order and an unknown one ends the check with false, even though hum is
    // playing. In the list below hum comes before boom, so the answer is true before boom is
    // reached.
    EXPECT_FALSE(sm->IsPlayingArray({"boom", "hum"}));
    EXPECT_TRUE(cap.contains("Sound whit name boom not found!"));
    EXPECT_TRUE(sm->IsPlayingArray({"crash", "hum", "boom"}));
    EXPECT_FALSE(sm->IsPlayingArray({"crash"}));
    EXPECT_FALSE(sm->IsPlayingArray({}));
}

// A copy can disappear without the manager being told. If the dead entry were still counted,
// IsPlaying would be true and Play with false would refuse to start a new copy.
TEST_F(SoundManagerTest, RemovedCopiesArePrunedBeforeDeciding) {
    sm->Play("hum", "Game");
    ASSERT_EQ(copies(), 1);
    world().destroy(root->child(0));  // removed by someone else
    // Gives the destroy request a frame to take effect before the manager is asked.
    engine->step();
    EXPECT_FALSE(sm->IsPlaying("hum"));
    sm->Play("hum", "Game", false);
    EXPECT_EQ(copies(), 1);
}

}  // namespace
