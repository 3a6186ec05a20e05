// Runs on the real mixer; the test environment sets SDL_AUDIODRIVER=dummy.
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/audio/mixer_backend.h"
#include "platform/audio/open_backend.h"
#include "platform/audio/recording_backend.h"
#include "platform/log/log.h"

using namespace pf::audio;

namespace {
ClipPtr long_clip() {
    // Ten seconds so nothing ends while the test runs.
    return make_clip("drone", 1, kClipRate, std::vector<float>(10 * kClipRate, 0.1f));
}
}  // namespace

TEST(MixerBackend, PlaysStopsGrowsChannelsAndCachesPitches) {
    MixerOptions options;
    // Fewer channels than the five voices started below, so play() has to add channels rather than
    // refuse or cut off a sound.
    options.initial_channels = 2;
    std::string error;
    auto mixer = MixerBackend::open(options, error);
    ASSERT_TRUE(mixer) << error;
    std::string second_error;
    // The first mixer is still open, so a second open gives null and a reason.
    EXPECT_FALSE(MixerBackend::open(options, second_error));  // one device at a time
    EXPECT_FALSE(second_error.empty());

    ClipPtr clip = long_clip();
    std::vector<VoiceId> voices;
    for (float pitch : {1.0f, 1.001f, 1.5f, 0.5f, 1.0f}) {
        VoiceParams p;
        p.pitch = pitch;
        p.pan = -0.5f;
        voices.push_back(mixer->play(clip, p));
        ASSERT_NE(voices.back(), 0u);
    }
    // None of the five voices has ended, so each one needs a channel of its own.
    EXPECT_GE(mixer->channel_count(), 5);
    EXPECT_EQ(mixer->cached_chunks(), 3u);  // 1.0 (twice, and 1.001 rounds to it), 1.5, 0.5
    for (VoiceId v : voices) EXPECT_TRUE(mixer->is_playing(v));

    mixer->update_voice(voices[0], VoiceParams{0.3f});
    mixer->stop(voices[0]);
    EXPECT_FALSE(mixer->is_playing(voices[0]));
    EXPECT_TRUE(mixer->is_playing(voices[1]));
    mixer->set_paused(true);
    EXPECT_TRUE(mixer->is_playing(voices[1]));  // paused is still playing
    // stop_all() has to work while the mixer is paused, and with one voice already stopped.
    mixer->stop_all();
    for (VoiceId v : voices) EXPECT_FALSE(mixer->is_playing(v));
    // An id that was never handed out is simply not playing, and playing a null clip returns 0,
    // the id that means no voice.
    EXPECT_FALSE(mixer->is_playing(12345));
    EXPECT_EQ(mixer->play(nullptr, {}), 0u);
}

TEST(MixerBackend, TinyCacheNeverDropsAPlayingChunk) {
    MixerOptions options;
    options.cache_bytes = 1;  // every chunk is over budget
    std::string error;
    auto mixer = MixerBackend::open(options, error);
    ASSERT_TRUE(mixer) << error;
    ClipPtr clip = long_clip();
    VoiceParams p;
    VoiceId a = mixer->play(clip, p);
    p.pitch = 2.0f;
    VoiceId b = mixer->play(clip, p);
    EXPECT_TRUE(mixer->is_playing(a));
    EXPECT_TRUE(mixer->is_playing(b));
    // The two pitches need two chunks. Both are in use, so both stay although the budget is one
    // byte.
    EXPECT_EQ(mixer->cached_chunks(), 2u);
    mixer->stop_all();
    p.pitch = 3.0f;
    mixer->play(clip, p);
    // Starting the third pitch drops the two chunks left idle by stop_all(). The new chunk is over
    // the budget too, but it stays because it is playing.
    EXPECT_EQ(mixer->cached_chunks(), 1u);  // the idle ones went
}

TEST(OpenAudioBackend, DummyDeviceOpensTheMixer) {
    pf::LogCapture cap;
    auto backend = open_audio_backend({});
    EXPECT_EQ(backend->name(), "mixer");
    EXPECT_FALSE(cap.contains("sound is off"));
}

TEST(OpenAudioBackend, NoDeviceLogsOneLineAndStillRuns) {
    pf::LogCapture cap;
    AudioStartOptions options;
    // Makes the mixer fail to open with this text as its reason, so the test does not depend on
    // the machine's devices. open_audio_backend() then falls back to a recording backend.
    options.mixer.simulate_failure = "no audio device";
    AudioSystem audio(open_audio_backend(options));
    ASSERT_NE(audio.recording(), nullptr);
    auto lines = cap.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "sound is off: no audio device");

    audio.play_one_shot(long_clip(), 0.7f);
    audio.update(0.016);
    ASSERT_EQ(audio.recording()->playbacks().size(), 1u);
    EXPECT_FLOAT_EQ(audio.recording()->playbacks()[0].params.volume, 0.7f);
    // Still the single line from opening: playing and updating without a device must not log
    // again.
    EXPECT_EQ(cap.lines().size(), 1u);
}

TEST(OpenAudioBackend, HeadlessRecordsSilently) {
    pf::LogCapture cap;
    AudioStartOptions options;
    // Asking for headless is a choice and not a failure, so it gives the same kind of backend as
    // above but without the "sound is off" line.
    options.headless = true;
    EXPECT_EQ(open_audio_backend(options)->name(), "recording");
    EXPECT_TRUE(cap.lines().empty());
}
