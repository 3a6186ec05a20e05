// Sound costs as ratios to a plain reference in the same run:
//  - synthesising every shipped definition (start-up) vs filling as many samples with std::sin;
//  - a mixer play at a pitch not yet cached (resample + convert) vs a cached play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/audio/mixer_backend.h"
#include "platform/audio/synth.h"

using namespace pf::audio;

namespace {

// Reads and parses the sound definitions in data/sounds, then times their synthesis against a sine
// fill of equal length; both call this loader before their timed loops. The mixer pair each open
// their own backend and time a play followed by a stop. One keeps reusing a single clip, while the
// other builds a new clip with the timer paused on every pass.
std::vector<SoundDefinition> shipped() {
    const char* root = std::getenv("PS_SOURCE_DIR");
    std::filesystem::path dir = std::filesystem::path(root ? root : ".") / "data" / "sounds";
    std::vector<SoundDefinition> defs;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        // A file that does not parse is left out, and so adds nothing to the frame totals either.
        if (auto d = parse_sound_definition(ss.str(), e.path().string())) defs.push_back(*d.value);
    }
    return defs;
}

// Rounds each sound separately before adding: lengths of 10.6 and 20.6 frames count as 11 + 21 =
// 32, not 31.
std::size_t total_frames(const std::vector<SoundDefinition>& defs) {
    std::size_t n = 0;
    for (const auto& d : defs) n += std::size_t(std::lround(d.duration * kClipRate));
    return n;
}

void BM_ReferenceSineFill(benchmark::State& state) {
    const std::size_t n = total_frames(shipped());
    std::vector<float> out(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) out[i] = std::sin(float(i) * 0.0627f);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["frames"] = double(n);
}
BENCHMARK(BM_ReferenceSineFill)->Unit(benchmark::kMillisecond);

void BM_SynthesiseShippedSounds(benchmark::State& state) {
    const auto defs = shipped();
    for (auto _ : state)
        for (const auto& d : defs) benchmark::DoNotOptimize(synthesize(d, "bench"));
    state.counters["frames"] = double(total_frames(defs));
}
BENCHMARK(BM_SynthesiseShippedSounds)->Unit(benchmark::kMillisecond);

// kClipRate samples at rate kClipRate last one second. The content is a half-amplitude sine, the
// same on every call.
ClipPtr second_of_noise() {
    std::vector<float> s(kClipRate);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::sin(float(i) * 0.05f) * 0.5f;
    return make_clip("bench", 1, kClipRate, std::move(s));
}

void BM_MixerPlayCached(benchmark::State& state) {
    std::string error;
    auto mixer = MixerBackend::open({}, error);
    if (!mixer) return state.SkipWithError(error.c_str());
    ClipPtr clip = second_of_noise();
    VoiceParams p;
    // Untimed first play with the same clip and parameters, so the timed plays find the converted
    // sound cached.
    mixer->play(clip, p);
    for (auto _ : state) {
        VoiceId v = mixer->play(clip, p);
        // Stopping inside the loop keeps voices from piling up; its cost is in both mixer timings.
        mixer->stop(v);
    }
}
BENCHMARK(BM_MixerPlayCached)->Unit(benchmark::kMicrosecond);

void BM_MixerPlayNewPitch(benchmark::State& state) {
    std::string error;
    auto mixer = MixerBackend::open({}, error);
    if (!mixer) return state.SkipWithError(error.c_str());
    VoiceParams p;
    for (auto _ : state) {
        state.PauseTiming();
        ClipPtr clip = second_of_noise();  // a fresh clip: nothing cached for it
        state.ResumeTiming();
        // The pitch is the same on every pass; the new clip is what makes each play a first one.
        p.pitch = 1.23f;
        VoiceId v = mixer->play(clip, p);
        mixer->stop(v);
    }
}
BENCHMARK(BM_MixerPlayNewPitch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
