// The audio components in a headless engine: sources follow their objects, the listener pose,
// clips named in content, and the lifetime of sources across objects and systems.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/audio/audio_engine_system.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/recording_backend.h"
#include "platform/content/scene_loader.h"
#include "platform/core/euler.h"
#include "platform/core/transform.h"
#include "platform/files/packaged_files.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace {

using pf::AudioEngineSystem;
using pf::AudioSource;

// Gives the JSON text of a sound with a single 440 Hz sine layer. std::to_string writes six
// decimals, so 0.5 goes in as 0.500000, which is still a valid JSON number.
std::string tone(double seconds) {
    return R"({"duration": )" + std::to_string(seconds) +
           R"(, "layers": [{"wave": "sine", "frequency": 440}]})";
}

// Runs an AudioEngineSystem on the fixture's headless engine, with the sound "beep" (half a
// second) in the in-memory content files. Tests add more entries to files while the system is
// already running, and lookups made after that find them.
class AudioComponentsTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        files["sounds/beep.json"] = tone(0.5);
        audio = std::make_unique<AudioEngineSystem>(*engine);
    }
    void TearDown() override {
        // The audio system was built on the base fixture's engine, so it has to go before the base
        // class tears down.
        audio.reset();
        EngineTest::TearDown();
    }
    pf::audio::RecordingBackend& rec() { return *audio->recording(); }
    // Makes an object at the given place with a source that has the beep clip but is not yet
    // playing. The clip comes from the current audio system, so this needs audio to be set. The
    // object owns the component, and the returned pointer dies with it.
    AudioSource* make_source(const glm::vec3& at) {
        pf::Object* o = world().create_object("Emitter");
        o->transform().set_position(at);
        auto* s = o->add_component<AudioSource>();
        s->set_clip(audio->clip("beep"));
        return s;
    }
    std::unique_ptr<AudioEngineSystem> audio;
};

TEST_F(AudioComponentsTest, HeadlessEngineRecordsAndClipNamesResolve) {
    // An ASSERT, because rec() dereferences this pointer without a check.
    ASSERT_NE(audio->recording(), nullptr);
    EXPECT_EQ(AudioEngineSystem::current(), audio.get());
    // Library name, data path, and path with extension give the same clip.
    auto a = audio->clip("beep");
    ASSERT_TRUE(a);
    // This compares the clip handles and not their samples, so every spelling has to lead to one
    // shared clip.
    EXPECT_EQ(audio->clip("sounds/beep"), a);
    EXPECT_EQ(audio->clip("sounds/beep.json"), a);
    EXPECT_NEAR(a->length_seconds(), 0.5, 1e-3);
    std::string error;
    EXPECT_FALSE(audio->clip("nope", &error));
    // A bare name is looked for under sounds/ with both extensions, and a failed lookup has to
    // list both places it tried.
    EXPECT_NE(error.find("sounds/nope.json"), std::string::npos) << error;
    EXPECT_NE(error.find("sounds/nope.wav"), std::string::npos) << error;
    // A file that exists but does not parse gives a null clip and an error naming that file. The
    // error string still holds the text for "nope" here, so the check also shows that it is
    // replaced.
    files["sounds/broken.json"] = R"({"duration": "long"})";
    EXPECT_FALSE(audio->clip("broken", &error));
    EXPECT_NE(error.find("sounds/broken.json"), std::string::npos) << error;
}

TEST_F(AudioComponentsTest, SourceFollowsItsObjectAndFieldsReachThePlayingSound) {
    AudioSource* s = make_source({3, 0, 0});
    s->spatial_blend = 1.0f;
    s->max_distance = 20.0f;
    // play() reaches the backend at once: the record already exists, with the object's position,
    // before the engine has stepped.
    s->play();
    ASSERT_EQ(rec().playbacks().size(), 1u);
    const auto voice = rec().playbacks()[0].voice;
    EXPECT_EQ(rec().playbacks()[0].clip, "beep");
    EXPECT_EQ(rec().playbacks()[0].params.position, glm::vec3(3, 0, 0));
    EXPECT_TRUE(rec().playbacks()[0].params.spatial);

    s->transform().set_position({10, 0, 0});
    // With no listener in the world the distance counts from the origin. At 10 m the fall-off
    // takes (10 - 1) / (20 - 1), about 0.474, which leaves 0.526, and half of that is about 0.263.
    s->volume = 0.5f;
    // The step carries the new position and volume to the voice that is already playing; play() is
    // not called again.
    engine->step();
    const auto* now = rec().voice_params(voice);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->position, glm::vec3(10, 0, 0));
    // Half volume, linear fall-off from 1 m to 20 m at 10 m.
    EXPECT_NEAR(now->volume, 0.5f * (1.0f - 9.0f / 19.0f), 1e-5);
    EXPECT_TRUE(s->is_playing());
}

TEST_F(AudioComponentsTest, PlaybackEndsWithTheClipInRealTimeAndPlayRestarts) {
    AudioSource* s = make_source({0, 0, 0});
    s->play();
    engine->run_frames(24);  // 0.4 s
    EXPECT_TRUE(s->is_playing());
    pf::Time::set_time_scale(0.0f);  // game time stopped: the mix still runs on real time
    // 0.2 s more makes 0.6 s in total, past the end of the 0.5 s clip, although the game time
    // scale is zero.
    engine->run_frames(12);
    EXPECT_FALSE(s->is_playing());
    pf::Time::set_time_scale(1.0f);
    s->play();
    s->play();  // restarts: only one voice plays
    EXPECT_EQ(rec().playing_count(), 1u);
    // Records pile up and are not removed when a voice ends: one from the first play() and two
    // from the restart.
    EXPECT_EQ(rec().playbacks().size(), 3u);
    s->stop();
    EXPECT_FALSE(s->is_playing());
    // One-shots are extra voices that Play does not cut off.
    s->play_one_shot(audio->clip("beep"), 0.5f);
    s->play();
    EXPECT_EQ(rec().playing_count(), 2u);
    // Index 3 is the one-shot, after the three earlier plays; the play() that followed it is index
    // 4. Its volume is the 0.5 scale on a source at full volume.
    EXPECT_FLOAT_EQ(rec().playbacks()[3].params.volume, 0.5f);
}

TEST_F(AudioComponentsTest, ListenerPoseDecidesThePan) {
    pf::Object* ears = world().create_object("Camera");
    ears->add_component<pf::AudioListener>();
    ears->transform().set_position({0, 0, 5});
    // Source and listener differ only in x, so turning the listener is enough to swap the sides.
    AudioSource* s = make_source({4, 0, 5});  // to the listener's right (+x)
    s->spatial_blend = 1.0f;
    s->play();
    // The pan is read after a step, when the playing voice has been updated from the listener's
    // pose.
    engine->step();
    const auto voice = rec().playbacks()[0].voice;
    EXPECT_GT(rec().voice_params(voice)->pan, 0.1f);
    // Turned round (180 degrees about y), the sound is on the left.
    ears->transform().set_rotation(pf::angle_axis(180.0f, {0, 1, 0}));
    engine->step();
    EXPECT_LT(rec().voice_params(voice)->pan, -0.1f);
}

TEST_F(AudioComponentsTest, DeactivationStopsAndDestructionFreesTheSource) {
    AudioSource* s = make_source({0, 0, 0});
    // 120 frames are two seconds, four times the clip's length, so only a looping source is still
    // playing by then.
    s->loop = true;
    s->play();
    engine->run_frames(120);
    EXPECT_TRUE(s->is_playing());
    s->object().set_active(false);
    EXPECT_EQ(rec().playing_count(), 0u);

    AudioSource* t = make_source({0, 0, 0});
    t->loop = true;
    t->play();
    world().destroy(&t->object());
    // The object's removal is checked after a step. From here t may point to freed memory, so the
    // test only compares its value and does not dereference it.
    engine->step();
    EXPECT_EQ(rec().playing_count(), 0u);
    EXPECT_EQ(std::count(AudioSource::all().begin(), AudioSource::all().end(), t), 0);
}

TEST_F(AudioComponentsTest, SourceOutlivesItsSystemAndWorksUnderTheNext) {
    AudioSource* s = make_source({0, 0, 0});
    s->play();
    // The source belongs to its object and not to the audio system, so s stays valid while there
    // is no system. It then reports that it is not playing.
    audio.reset();
    EXPECT_FALSE(s->is_playing());
    s->play();  // no system: nothing, no crash
    audio = std::make_unique<AudioEngineSystem>(*engine);
    // The clip is looked up again so that the source holds one from the new system.
    s->set_clip(audio->clip("beep"));
    s->play();
    EXPECT_TRUE(s->is_playing());
    // The new system has its own recorder, so the earlier play() calls do not count here.
    EXPECT_EQ(rec().playbacks().size(), 1u);
}

TEST_F(AudioComponentsTest, ContentNamesClipsAndPlaysOnAwake) {
    files["templates/radio.json"] = R"({"name": "Radio", "position": [1, 2, 3],
        "components": [{"type": "AudioSource", "clip": "sounds/beep", "volume": 0.25,
                        "loop": true, "playOnAwake": true}]})";
    pf::LoadContext ctx("test");
    auto t = pf::load_template("templates/radio", ctx);
    ASSERT_TRUE(t) << (ctx.errors().empty() ? "" : ctx.errors()[0].text());
    // playOnAwake starts the sound during instantiate(), with no engine step. The template's
    // position must already be applied by then, since the record holds (1, 2, 3).
    pf::Object* o = pf::instantiate(world(), *t);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(rec().playbacks().size(), 1u);
    EXPECT_EQ(rec().playbacks()[0].clip, "beep");
    EXPECT_FLOAT_EQ(rec().playbacks()[0].params.volume, 0.25f);
    EXPECT_EQ(rec().playbacks()[0].params.position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(o->get_component<AudioSource>()->is_playing());

    files["templates/mute.json"] = R"({"name": "Mute",
        "components": [{"type": "AudioSource", "clip": "sounds/missing"}]})";
    pf::LoadContext bad("test");
    auto mute = pf::load_template("templates/mute", bad);
    // The capture starts after the template has loaded, and the checks below still find the
    // message. A missing clip is therefore reported by instantiate(), which returns null, and not
    // by load_template().
    pf::LogCapture cap;
    EXPECT_FALSE(mute && pf::instantiate(world(), *mute));
    EXPECT_TRUE(cap.contains("/components/0/clip"));
    EXPECT_TRUE(cap.contains(
        "no sound \"sounds/missing\" (looked for sounds/missing.json and sounds/missing.wav)"));
}

TEST_F(AudioComponentsTest, PreloadMakesEveryShippedSound) {
    const char* root = std::getenv("PS_SOURCE_DIR");
    const std::filesystem::path data = std::filesystem::path(root ? root : ".") / "data";
    pf::PackagedFiles packaged(data);
    // From here content is read from the data folder on disk instead of the fixture's in-memory
    // files.
    pf::set_content_reader([&packaged](const std::string& path, std::string& error) {
        return packaged.read_text(path, &error);
    });
    // Counts the sound files straight from the directory, so a file that preload() skips shows up
    // as a difference.
    std::size_t shipped = 0;
    for (const auto& e : std::filesystem::directory_iterator(data / "sounds"))
        shipped += e.path().extension() == ".json" || e.path().extension() == ".wav";
    pf::LogCapture cap;
    EXPECT_EQ(audio->preload(data), shipped);
    EXPECT_TRUE(cap.lines().empty());
    EXPECT_TRUE(audio->clips().contains("coin"));
    // preload() returns the number of clips it newly made, so a second run gives zero.
    EXPECT_EQ(audio->preload(data), 0u);  // already there
    // A folder that does not exist gives zero and a log line, not an exception.
    EXPECT_EQ(audio->preload(data / "missing"), 0u);
    EXPECT_TRUE(cap.contains("cannot list"));
}

// Builds no AudioEngineSystem, so content has to load its clips without one.
class ClipAssetWithoutSystemTest : public pf::testing::EngineTest {};

TEST_F(ClipAssetWithoutSystemTest, ContentClipsLoadForValidation) {
    files["sounds/beep.json"] = tone(0.25);
    files["templates/radio.json"] = R"({"name": "Radio",
        "components": [{"type": "AudioSource", "clip": "sounds/beep"}]})";
    pf::LoadContext ctx("test");
    auto t = pf::load_template("templates/radio", ctx);
    ASSERT_TRUE(t) << (ctx.errors().empty() ? "" : ctx.errors()[0].text());
    pf::Object* o = pf::instantiate(world(), *t);
    ASSERT_NE(o, nullptr);
    auto* s = o->get_component<AudioSource>();
    ASSERT_TRUE(s->current_clip());
    // The length shows that the sound was really rendered from its definition and is not an empty
    // placeholder.
    EXPECT_NEAR(s->current_clip()->length_seconds(), 0.25, 1e-3);
    s->play();  // no audio system: nothing happens
    EXPECT_FALSE(s->is_playing());
}

}  // namespace
