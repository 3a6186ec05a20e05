/*
 * Renders sound definitions from JSON and measures the samples, since a generated sound has no
 * stored reference to compare with. Pitch is measured by counting zero crossings, level by peaks
 * in short windows, and filtering by how much neighbouring samples differ. The shipped sounds are
 * also rendered twice to show that a definition gives the same samples each time. Broken
 * definitions must fail with an error that leads to the exact field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio/synth.h"
#include "sound_files.h"

using namespace pf::audio;

namespace {

// Parses and renders in one go. A bad definition fails the test with the parser's message and
// returns null.
ClipPtr render(const std::string& json) {
    auto r = synthesize_json(json, "test.json", "test");
    EXPECT_TRUE(r) << r.error;
    return r ? *r.value : nullptr;
}

// Counts sign changes between neighbours in the range from..to, where to may be at most the size
// of s. Zero counts as positive, so -0.5, 0, 0.5 is one crossing and not two.
int zero_crossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0.0f) != (s[i] < 0.0f);
    return n;
}

// Sample-to-sample difference energy over signal energy: high for bright sounds, low for dull.
double brightness(const std::vector<float>& s) {
    // The tiny start value keeps a silent clip from dividing zero by zero; its brightness comes
    // out as 0.
    double diff = 0.0, power = 1e-12;
    for (std::size_t i = 1; i < s.size(); ++i) {
        diff += double(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
        power += double(s[i]) * s[i];
    }
    return diff / power;
}

}  // namespace

TEST(Synth, EveryShippedSoundIsDeterministicInRangeAndAudible) {
    // These names must exist among the shipped files. Extra sounds are allowed, and the check
    // after the loop reports every missing name rather than just the first.
    const std::set<std::string> required = {
        "pistol_shot",        "rifle_shot",   "smg_shot", "shotgun_shot", "sniper_shot",
        "rocket_shot",        "explosion",    "kick",     "punch",        "coin",
        "glass_break",        "button_click", "win",      "fail",         "voxel_crumble_small",
        "voxel_crumble_large"};
    std::set<std::string> found;
    for (const SoundFile& f : shipped_sound_files()) {
        SCOPED_TRACE(f.path);
        auto def = parse_sound_definition(f.bytes, f.path);
        ASSERT_TRUE(def) << def.error;
        std::string name = ClipLibrary::clip_name_of(f.path);
        found.insert(name);
        ClipPtr a = synthesize(*def.value, name);
        ClipPtr b = synthesize(*def.value, name);
        // Compares the samples exactly, without a tolerance: two renders of one definition may not
        // differ at all.
        EXPECT_EQ(a->samples(), b->samples());
        EXPECT_EQ(a->frames(), std::size_t(std::lround(def.value->duration * kClipRate)));
        EXPECT_EQ(a->channels(), 1);
        float peak = 0.0f;
        for (float s : a->samples()) {
            // Written as a range test so that NaN fails too, since any comparison with NaN is
            // false.
            ASSERT_TRUE(s >= -1.0f && s <= 1.0f) << s;
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.3f) << "too quiet to hear";
    }
    for (const std::string& n : required) EXPECT_TRUE(found.count(n)) << "missing sound " << n;
}

TEST(Synth, ToneHasItsPitchAndSlides) {
    // 441 Hz for one second crosses zero 882 times.
    ClipPtr flat = render(R"({"duration": 1, "layers": [{"wave": "sine", "frequency": 441,
        "envelope": {"attack": 0, "release": 0}}]})");
    // A sine crosses zero twice per cycle. The tolerance of 2 covers the samples at either end.
    EXPECT_NEAR(zero_crossings(flat->samples(), 0, flat->frames()), 882, 2);

    ClipPtr slide = render(R"({"duration": 1, "layers": [{"wave": "triangle", "frequency": 200,
        "frequency_end": 800, "envelope": {"attack": 0, "release": 0}}]})");
    const std::size_t tenth = kClipRate / 10;
    int early = zero_crossings(slide->samples(), 0, tenth);
    // At 0.9 s the slide has reached 200 * 4^0.9, about 696 Hz, and it ends at 800 Hz. An average
    // near 750 Hz makes about 150 crossings in a tenth of a second.
    int late = zero_crossings(slide->samples(), slide->frames() - tenth, slide->frames());
    EXPECT_NEAR(early, 2 * 0.1 * 230, 8);  // mean of an exponential slide over the first tenth
    EXPECT_NEAR(late, 2 * 0.1 * 750, 12);
}

TEST(Synth, EnvelopeShapesTheLevel) {
    // 0.1 s attack, decay to 0.5 over 0.1 s, hold, 0.2 s release at the end of 1 s.
    ClipPtr c = render(R"({"duration": 1, "layers": [{"wave": "square", "frequency": 100,
        "envelope": {"attack": 0.1, "decay": 0.1, "sustain": 0.5, "release": 0.2}}]})");
    // A square wave is at full height nearly everywhere, so its peak follows the envelope. The
    // window of 5 ms to either side spans one whole cycle at 100 Hz. The time t must be at least 5
    // ms from both ends of the clip, or the index leaves the samples.
    auto peak_near = [&](double t) {
        std::size_t mid = std::size_t(t * kClipRate), half = kClipRate / 200;  // 10 ms window
        float p = 0.0f;
        for (std::size_t i = mid - half; i < mid + half; ++i)
            p = std::max(p, std::abs(c->samples()[i]));
        return p;
    };
    EXPECT_LT(std::abs(c->samples()[0]), 0.01f);
    EXPECT_NEAR(peak_near(0.05), 0.5f, 0.08f);
    EXPECT_NEAR(peak_near(0.1), 1.0f, 0.1f);
    EXPECT_NEAR(peak_near(0.5), 0.5f, 0.06f);
    // Halfway through the release, which runs from 0.8 s to 1 s, so half of the sustain level 0.5
    // is left.
    EXPECT_NEAR(peak_near(0.9), 0.25f, 0.06f);
    EXPECT_LT(std::abs(c->samples().back()), 0.01f);
}

TEST(Synth, NoiseFollowsSeedAndFilter) {
    // The filter text is pasted in right after the wave, inside the layer object, so it must be
    // empty or begin with a comma.
    auto noise = [](int seed, const char* filter) {
        std::string json = R"({"duration": 0.5, "seed": )" + std::to_string(seed) +
                           R"(, "gain": 0.5, "layers": [{"wave": "noise")" + filter + "}]}";
        return render(json);
    };
    ClipPtr white = noise(1, "");
    EXPECT_EQ(white->samples(), noise(1, "")->samples());
    EXPECT_NE(white->samples(), noise(2, "")->samples());
    ClipPtr low = noise(1, R"(, "filter": {"type": "lowpass", "cutoff": 500})");
    ClipPtr high = noise(1, R"(, "filter": {"type": "highpass", "cutoff": 8000})");
    // All three clips share seed 1, so the filter alone accounts for the difference in brightness.
    EXPECT_LT(brightness(low->samples()), brightness(white->samples()) * 0.1);
    EXPECT_GT(brightness(high->samples()), brightness(white->samples()) * 1.3);
}

TEST(Synth, LayersStartLateAndStopEarly) {
    ClipPtr c = render(R"({"duration": 0.5, "layers": [{"wave": "sine", "frequency": 300,
        "start": 0.2, "duration": 0.1, "envelope": {"attack": 0, "release": 0}}]})");
    const auto& s = c->samples();
    // Demands exact zeros, so even a faint leftover outside the layer's time counts as sound.
    auto silent = [&](double from, double to) {
        for (std::size_t i = std::size_t(from * kClipRate); i < std::size_t(to * kClipRate); ++i)
            if (s[i] != 0.0f) return false;
        return true;
    };
    EXPECT_TRUE(silent(0.0, 0.2));
    EXPECT_FALSE(silent(0.2, 0.3));
    // Starts 1 ms after the layer's end at 0.3 s, which leaves room for rounding of the last
    // sample's index.
    EXPECT_TRUE(silent(0.301, 0.5));
}

TEST(Synth, BadDefinitionsNameTheFileAndPlace) {
    // The fragment only has to occur somewhere in the error, so a case pins down the part that
    // matters: the path of the field, what was expected, or both.
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each entry breaks one rule and is otherwise usable, so the error can only come from that
    // rule. A layer that starts at 1 in a sound of duration 1 is rejected as well, because no time
    // is left for it.
    const Case cases[] = {
        {"{", "bad.json: not valid JSON"},
        {"[]", "bad.json: (root): expected an object"},
        {R"({"layers": [{"wave": "sine"}]})", "bad.json: duration: expected"},
        {R"({"duration": 0, "layers": [{"wave": "sine"}]})", "duration: expected a number from"},
        {R"({"duration": 99, "layers": [{"wave": "sine"}]})", "duration: expected a number from"},
        {R"({"duration": 1, "layers": []})", "layers: expected a list of 1 to 32"},
        {R"({"duration": 1, "layers": [{"wave": "sine"}], "volume": 1})",
         "volume: expected no such field"},
        {R"({"duration": 1, "layers": [{"wave": "sin"}]})", "layers[0].wave: expected one of sine"},
        {R"({"duration": 1, "layers": [{"wave": "sine"}, {"wave": "saw", "frequency": "x"}]})",
         "layers[1].frequency: expected a number"},
        {R"({"duration": 1, "layers": [{"wave": "sine", "start": 1}]})", "layers[0].start"},
        {R"({"duration": 1, "layers": [{"wave": "noise", "filter": {"cutoff": 100}}]})",
         "layers[0].filter.type"},
        {R"({"duration": 1, "layers": [{"wave": "noise", "envelope": {"sustain": 2}}]})",
         "layers[0].envelope.sustain: expected a number from 0 to 1"},
        {R"({"duration": 1, "seed": -1, "layers": [{"wave": "noise"}]})", "seed: expected a whole"},
    };
    for (const Case& c : cases) {
        auto r = parse_sound_definition(c.json, "bad.json");
        EXPECT_FALSE(r) << c.json;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.json << " gave " << r.error;
    }
}
