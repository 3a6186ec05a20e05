/*
 * Tests vibration from the request down to the motors. Most requests go through a Haptics object
 * that owns a recording backend, so a test can play, stop and advance time and then read what was
 * recorded and what amplitude is current. The other tests take the parts alone: sampling a
 * pattern, the named presets, parsing clips from JSON, splitting a point between two motors, and
 * choosing a backend.
 */
#include <gtest/gtest.h>

#include "platform/haptics/haptics.h"
#include "platform/haptics/recording_haptics.h"
#include "platform/haptics/rumble_haptics.h"
#include "platform/log/log.h"

using namespace pf::haptics;

namespace {

struct HapticsTest : ::testing::Test {
    // Must come before rec, which is bound to the backend that this object owns.
    Haptics haptics{std::make_unique<RecordingHaptics>()};
    RecordingHaptics& rec = *haptics.recording();
};

// A parse error fails the test but returns an empty clip, so the caller carries on without reading
// a missing one. The last argument is the clip's name, which recorded requests carry.
HapticClip clip_of(const char* json) {
    auto r = parse_haptic_clip(json, "haptics/test.json", "test");
    EXPECT_TRUE(r) << r.error;
    return r ? *r.clip : HapticClip{};
}

}  // namespace

TEST_F(HapticsTest, ConstantPresetClipAndStopAreRecorded) {
    haptics.play_constant(0.6f, 1.7f, 0.5f);  // frequency clamped to 1
    haptics.play_preset(Preset::HeavyImpact);
    haptics.play_clip(clip_of(R"({"points": [[0, 0.2, 0.1], [0.3, 0.9, 0.5]]})"));
    haptics.stop();

    const auto& r = rec.records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].request.kind, HapticRequest::Kind::Constant);
    EXPECT_FLOAT_EQ(r[0].request.amplitude, 0.6f);
    EXPECT_FLOAT_EQ(r[0].request.frequency, 1.0f);
    EXPECT_FLOAT_EQ(r[0].request.duration, 0.5f);
    // A constant request is also turned into a pattern, just as long as the requested duration.
    EXPECT_FLOAT_EQ(r[0].request.pattern.duration(), 0.5f);
    EXPECT_EQ(r[1].request.kind, HapticRequest::Kind::Preset);
    EXPECT_EQ(r[1].request.preset, Preset::HeavyImpact);
    EXPECT_EQ(r[2].request.kind, HapticRequest::Kind::Clip);
    EXPECT_EQ(r[2].request.clip, "test");
    EXPECT_EQ(r[3].kind, HapticRecord::Kind::Stop);
    EXPECT_FALSE(haptics.is_playing());
}

TEST_F(HapticsTest, PlaysForItsDurationOfRealTime) {
    haptics.play_constant(0.5f, 0.5f, 0.5f);
    haptics.update(0.25);
    EXPECT_TRUE(haptics.is_playing());
    EXPECT_FLOAT_EQ(rec.current().amplitude, 0.5f);
    // 0.25 + 0.3 = 0.55 s, past the 0.5 s requested, so playing ends without a call to stop.
    haptics.update(0.3);
    EXPECT_FALSE(haptics.is_playing());
    EXPECT_FLOAT_EQ(rec.current().amplitude, 0.0f);
}

TEST_F(HapticsTest, DisabledRecordsNothingButStopStillStops) {
    haptics.play_constant(1.0f, 0.5f, 2.0f);
    haptics.set_enabled(false);  // switching off stops the running one
    EXPECT_FALSE(haptics.is_playing());
    // Drops the records made so far, so that the counts below start from zero.
    rec.clear();

    haptics.play_constant(1.0f, 0.5f, 1.0f);
    haptics.play_preset(Preset::Success);
    haptics.play_clip(clip_of(R"({"points": [[0, 1, 1], [1, 1, 1]]})"));
    EXPECT_TRUE(rec.records().empty());
    haptics.stop();
    ASSERT_EQ(rec.records().size(), 1u);
    EXPECT_EQ(rec.records()[0].kind, HapticRecord::Kind::Stop);

    haptics.set_enabled(true);
    haptics.play_preset(Preset::None);        // plays nothing
    haptics.play_constant(1.0f, 0.5f, 0.0f);  // no duration
    // Still only the stop from above: neither request added a record, although haptics are enabled
    // again.
    EXPECT_EQ(rec.records().size(), 1u);
}

TEST(HapticPattern, SamplesStepsAndRamps) {
    HapticPattern p;
    // Two points at time 1 make a step: the amplitude climbs to 1 and then drops to 0.2 at once.
    p.points = {{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.5f}, {1.0f, 0.2f, 0.5f}, {2.0f, 0.2f, 1.0f}};
    struct Case {
        float t, amplitude, frequency;
    };
    // Between points the values are linear: at 0.5 the first pair gives 0.5 and 0.25. Exactly on
    // the step the later point counts, so 1.0 gives 0.2 where 0.999 still gives 0.999. Before the
    // first point, and from the end at 2.0 on, the sample is zero.
    const Case cases[] = {{-0.1f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.25f}, {0.999f, 0.999f, 0.4995f},
                          {1.0f, 0.2f, 0.5f},  {1.5f, 0.2f, 0.75f}, {2.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        HapticPoint s = p.sample(c.t);
        EXPECT_NEAR(s.amplitude, c.amplitude, 1e-4f) << c.t;
        EXPECT_NEAR(s.frequency, c.frequency, 1e-4f) << c.t;
    }
}

TEST(HapticPreset, EveryNamedPresetHasAFeltPattern) {
    // Relies on None being the last preset and on the values running from 0 without gaps; a preset
    // added after None would not be covered.
    for (int i = 0; i <= int(Preset::None); ++i) {
        Preset p = Preset(i);
        EXPECT_EQ(parse_preset(preset_name(p)), p);
        HapticPattern pattern = preset_pattern(p);
        if (p == Preset::None) {
            EXPECT_TRUE(pattern.points.empty());
            continue;
        }
        EXPECT_GT(pattern.duration(), 0.0f) << preset_name(p);
        EXPECT_LT(pattern.duration(), 0.5f) << preset_name(p);
        // One millisecond in, the preset must already be felt, so a pattern may not open with
        // silence.
        EXPECT_GT(pattern.sample(0.001f).amplitude, 0.0f) << preset_name(p);
    }
    // The start of a name, here of HeavyImpact, is not accepted for the whole.
    EXPECT_FALSE(parse_preset("Heavy"));
}

TEST(HapticClip, ParsesBothPointFormsAndRejectsBadOnes) {
    HapticClip c =
        clip_of(R"({"points": [{"time": 0, "amplitude": 0.5, "frequency": 0.2}, [0.4, 1, 0.8]]})");
    EXPECT_FLOAT_EQ(c.pattern.duration(), 0.4f);
    // Halfway through the 0.4 s, between amplitudes 0.5 and 1, lies 0.75; this shows that the
    // object form and the array form end up in one pattern.
    EXPECT_NEAR(c.pattern.sample(0.2f).amplitude, 0.75f, 1e-5f);
    // A single point is a short tap.
    EXPECT_FLOAT_EQ(clip_of(R"({"points": [[0.1, 1, 1]]})").pattern.duration(), 0.1f + kTapSeconds);

    struct Case {
        const char* json;
        // Text that must occur somewhere in the error. Most rows name the field at fault with its
        // index, so a message that blames another point fails the row.
        const char* fragment;
    };
    const Case cases[] = {
        {"nope", "h.json: not valid JSON"},
        {R"({"points": []})", "points: expected a list of 1"},
        {R"({"points": [[0, 1, 1]], "loop": true})", "loop: expected no such field"},
        {R"({"points": [[0, 1]]})", "points[0]: expected"},
        {R"({"points": [[0, 1.5, 0]]})", "points[0].amplitude: expected a number from 0 to 1"},
        {R"({"points": [[0, 1, -0.1]]})", "points[0].frequency"},
        {R"({"points": [[0.5, 1, 1], [0.2, 1, 1]]})", "points[1].time: expected a time no earlier"},
        {R"({"points": [[-1, 1, 1]]})", "points[0].time"},
    };
    for (const Case& k : cases) {
        auto r = parse_haptic_clip(k.json, "h.json", "h");
        EXPECT_FALSE(r) << k.json;
        EXPECT_NE(r.error.find(k.fragment), std::string::npos) << k.json << " gave " << r.error;
    }
}

TEST(RumbleHaptics, FrequencyPicksTheMotors) {
    struct Case {
        float amplitude, frequency, low, high;
    };
    // Up to 0.5 the low motor gets the full amplitude and the high one a share that grows with
    // frequency: 0.25 is half way, so 0.8 gives 0.4. At 0.5 both run fully, and at 1 only the high
    // motor is left.
    const Case cases[] = {{1.0f, 0.0f, 1.0f, 0.0f},
                          {1.0f, 0.5f, 1.0f, 1.0f},
                          {0.5f, 1.0f, 0.0f, 0.5f},
                          {0.8f, 0.25f, 0.8f, 0.4f}};
    for (const Case& c : cases) {
        // Outside the range of expected values, so a motor that is never written fails the
        // comparison.
        float low = -1, high = -1;
        RumbleHaptics::motors({0.0f, c.amplitude, c.frequency}, low, high);
        EXPECT_FLOAT_EQ(low, c.low);
        EXPECT_FLOAT_EQ(high, c.high);
    }
}

TEST(OpenHapticBackend, WithoutAControllerRecords) {
    EXPECT_EQ(open_haptic_backend(true)->name(), "recording");
    // Starts after the first backend was opened, so the message must come from the second call.
    pf::LogCapture cap;
    auto backend = open_haptic_backend(false);  // the test machine has no controller
    EXPECT_EQ(backend->name(), "recording");
    EXPECT_TRUE(cap.contains("vibration is recorded only"));
}
