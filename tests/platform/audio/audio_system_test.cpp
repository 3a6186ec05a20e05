/*
 * Drives AudioSystem directly, with a RecordingBackend in place of a sound device. Sources and
 * one-shots go in, and the tests read the resulting volume, pan and pitch from the backend's
 * records and voices. Time moves only through update(seconds), so lengths can be checked exactly
 * and without waiting. A source is reached through an id, which goes dead when the source is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/audio_system.h"
#include "platform/audio/recording_backend.h"

using namespace pf::audio;

namespace {

// One mono sample per tick of the clip rate, so the clip lasts exactly one second at pitch 1.
ClipPtr one_second(const char* name = "hum") {
    return make_clip(name, 1, kClipRate, std::vector<float>(kClipRate, 0.1f));
}

// The order of the members matters: audio takes ownership of the backend, and rec refers to that
// same backend, so audio must be built first.
struct AudioSystemTest : ::testing::Test {
    AudioSystem audio{std::make_unique<RecordingBackend>()};
    RecordingBackend& rec = *audio.recording();
    ClipPtr clip = one_second();
};

}  // namespace

TEST_F(AudioSystemTest, OneShotsFallOffLinearlyBetweenMinAndMaxDistance) {
    // At 6 m the distance gain is (10 - 6) / (10 - 2) = 0.5, so the volume is 0.8 * 0.5 * 0.5 =
    // 0.2. With blend 0.5 the gain is halfway between 1 and 0.5, that is 0.75, which gives 0.3.
    // With blend 0 distance has no effect.
    struct Case {
        float distance, blend, expected;
    };
    // min 2 m, max 10 m, source volume 0.8, master 0.5.
    const Case cases[] = {
        {0.0f, 1.0f, 0.4f},  {1.5f, 1.0f, 0.4f},  {2.0f, 1.0f, 0.4f}, {6.0f, 1.0f, 0.2f},
        {10.0f, 1.0f, 0.0f}, {25.0f, 1.0f, 0.0f}, {6.0f, 0.5f, 0.3f}, {25.0f, 0.0f, 0.4f},
    };
    audio.set_master_volume(0.5f);
    audio.set_listener({1.0f, 2.0f, 3.0f}, glm::quat(1, 0, 0, 0));
    for (const Case& c : cases) {
        SourceSettings s;
        s.volume = 0.8f;
        s.spatial_blend = c.blend;
        s.min_distance = 2.0f;
        s.max_distance = 10.0f;
        // Offset from the listener along one axis, so the distance is exactly c.distance.
        s.position = glm::vec3(1.0f, 2.0f, 3.0f) + glm::vec3(0.0f, 0.0f, c.distance);
        audio.play_one_shot_with(clip, s);
        ASSERT_FALSE(rec.playbacks().empty());
        const PlaybackRecord& r = rec.playbacks().back();
        EXPECT_NEAR(r.params.volume, c.expected, 1e-5f)
            << "distance " << c.distance << " blend " << c.blend;
        EXPECT_EQ(r.clip, "hum");
        EXPECT_EQ(r.params.position, s.position);
    }
    // The plain form: fully placed, default distances (1 m to 500 m).
    audio.play_one_shot_at(clip, {1.0f, 2.0f, 253.5f}, 1.0f);
    // The distance is 253.5 - 3 = 250.5 m, so the gain is (500 - 250.5) / 499 = 0.5, halved again
    // by the master volume.
    EXPECT_NEAR(rec.playbacks().back().params.volume, 0.25f, 1e-4f);
    EXPECT_TRUE(rec.playbacks().back().params.spatial);
}

TEST_F(AudioSystemTest, PanFollowsTheListenersFacing) {
    audio.play_one_shot_at(clip, {5.0f, 0.0f, 0.0f});  // to the right of a listener facing +z
    EXPECT_GT(rec.playbacks().back().params.pan, 0.5f);
    audio.set_listener({0, 0, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    audio.play_one_shot_at(clip, {5.0f, 0.0f, 0.0f});  // now on the left
    EXPECT_LT(rec.playbacks().back().params.pan, -0.5f);
    // A one-shot without a position stays centred, whichever way the listener faces.
    audio.play_one_shot(clip);
    EXPECT_EQ(rec.playbacks().back().params.pan, 0.0f);
}

TEST_F(AudioSystemTest, SourcePlaysOneSoundAtATimeForItsLength) {
    SourceSettings s;
    s.clip = clip;
    s.pitch = 2.0f;  // twice as fast: half a second
    SourceId src = audio.create_source(s);
    audio.play(src);
    VoiceId first = rec.playbacks().back().voice;
    audio.play(src);  // a new sound cuts off the one playing
    EXPECT_FALSE(rec.is_playing(first));
    EXPECT_EQ(rec.playbacks().size(), 2u);
    EXPECT_EQ(rec.playbacks().back().params.pitch, 2.0f);
    audio.update(0.4);
    EXPECT_TRUE(audio.is_playing(src));
    // 0.6 s in total, past the half second that the clip lasts at double pitch.
    audio.update(0.2);
    EXPECT_FALSE(audio.is_playing(src));

    // settings() gives access to the live settings, so a change made through the pointer counts
    // for the next play().
    audio.settings(src)->loop = true;
    audio.play(src);
    audio.update(100.0);
    EXPECT_TRUE(audio.is_playing(src));
    audio.stop(src);
    EXPECT_FALSE(audio.is_playing(src));
}

TEST_F(AudioSystemTest, PauseHoldsSoundsAndMovingSourcesChangeVolume) {
    SourceSettings s;
    s.clip = clip;
    s.spatial_blend = 1.0f;
    s.min_distance = 0.0f;
    s.max_distance = 10.0f;
    // The listener has not been moved from the origin. With min 0 and max 10, the gain is 0.5 at 5
    // m and 0.2 at 8 m.
    s.position = {0, 0, 5};
    SourceId src = audio.create_source(s);
    audio.play(src);
    VoiceId v = rec.playbacks().back().voice;
    EXPECT_NEAR(rec.voice_params(v)->volume, 0.5f, 1e-5f);
    audio.settings(src)->position = {0, 0, 8};
    // An update of zero seconds passes on the new position without using up any of the clip.
    audio.update(0.0);
    EXPECT_NEAR(rec.voice_params(v)->volume, 0.2f, 1e-5f);

    audio.set_paused(true);
    // Paused time does not count, or the one-second clip would have ended here. After resuming,
    // exactly one second is enough to end it.
    audio.update(5.0);
    EXPECT_TRUE(audio.is_playing(src));
    audio.set_paused(false);
    audio.update(1.0);
    EXPECT_FALSE(audio.is_playing(src));
}

TEST_F(AudioSystemTest, GroupsAndMasterScaleAndDestroyedSourcesStayGone) {
    audio.set_group_volume("Game", 0.5f);
    SourceSettings s;
    s.clip = clip;
    s.group = "Game";
    SourceId a = audio.create_source(s);
    audio.play(a);
    EXPECT_NEAR(rec.playbacks().back().params.volume, 0.5f, 1e-6f);
    // A group that was never given a volume counts as 1.
    EXPECT_EQ(audio.group_volume("Music"), 1.0f);

    audio.destroy_source(a);
    EXPECT_FALSE(audio.valid(a));
    EXPECT_EQ(rec.playing_count(), 0u);
    SourceId b = audio.create_source(s);  // reuses the slot
    // The new source must not get the old id back, or a caller still holding a would control b.
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio.valid(a));
    EXPECT_EQ(audio.settings(a), nullptr);
    audio.play(a);  // harmless
    EXPECT_EQ(rec.playbacks().size(), 1u);

    SourceSettings none;  // no clip: nothing plays
    audio.play(audio.create_source(none));
    EXPECT_EQ(audio.play_one_shot(nullptr), 0u);
    EXPECT_EQ(rec.playbacks().size(), 1u);
}

// When max is not above min there is no range to divide by, so the gain becomes a step: 1 at 3 m,
// inside the 5 m minimum, and 0 at 6 m. A NaN distance gives silence.
TEST(AudioSystemGain, BadDistancesDoNotDivideByZero) {
    EXPECT_EQ(AudioSystem::distance_gain(3.0f, 5.0f, 5.0f), 1.0f);
    EXPECT_EQ(AudioSystem::distance_gain(6.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(AudioSystem::distance_gain(6.0f, 5.0f, 2.0f), 0.0f);
    EXPECT_EQ(AudioSystem::distance_gain(NAN, 1.0f, 2.0f), 0.0f);
}
