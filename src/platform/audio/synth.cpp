/*
 * Renders a sound by adding each layer into one mono buffer, then scaling and limiting the sum
 * before it becomes a clip. Within a layer each sample passes in order through oscillator, filter,
 * crackle gate, drive and envelope, and that order shapes the sound. Pitch and cutoff are
 * refreshed once per control block, while phase, filter state and grain level carry over from
 * sample to sample. Random streams derive from the definition's seed and the layer's position,
 * which keeps renders repeatable.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace pf::audio {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Small, portable generator (SplitMix64) so noise is identical on every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Dropping 11 bits leaves 53, which a double holds exactly, so the result cannot round up to
    // 1.
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double bipolar() { return unit() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

// Band-limited step correction for the square and saw edges (polynomial BLEP).
double poly_blep(double t, double dt) {
    // t is the phase in [0, 1) and dt its step per sample. Just after the wrap the correction runs
    // from -1 to 0, just before it from 0 to 1, so both sides of a jump of 2 meet at its midpoint.
    // With dt 0 neither branch is taken, which avoids dividing by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double slide_value(double from, double to, double x, Slide slide) {
    // A ratio needs both ends above zero, so other ranges fall back to linear. From 200 to 800 at
    // x = 0.5 gives 400 exponentially and 500 linearly.
    if (slide == Slide::Linear || from <= 0.0 || to <= 0.0) return from + (to - from) * x;
    return from * std::pow(to / from, x);
}

double envelope_on(const Envelope& e, double t) {
    if (t < e.attack) return e.attack > 0.0 ? t / e.attack : 1.0;
    t -= e.attack;
    // With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 is halfway through the decay and gives
    // 0.75.
    if (t < e.decay) return 1.0 + (e.sustain - 1.0) * (t / e.decay);
    return e.sustain;
}

// Level at time t of a layer lasting `length`; the release fades from wherever the level is.
double envelope_at(const Envelope& e, double t, double length) {
    double release_start = std::max(0.0, length - e.release);
    if (t < release_start) return envelope_on(e, t);
    double from = envelope_on(e, release_start);
    double span = length - release_start;
    // A release of 0 leaves no span to fade over, and this return avoids dividing by it.
    if (span <= 0.0) return 0.0;
    return from * std::max(0.0, 1.0 - (t - release_start) / span);
}

// Zero-delay-feedback state-variable filter: stable for every cutoff below Nyquist.
class Filter {
public:
    // k_ is the damping, 1/Q; the floor on q caps it at 10 and rules out division by zero.
    Filter(FilterType type, double q) : type_(type), k_(1.0 / std::max(0.1, q)) {}
    void set_cutoff(double cutoff, double rate) {
        // tan grows without bound as fc nears half the rate, so the upper limit keeps g finite.
        // The integrator state is left alone, which lets the cutoff move during a sound without a
        // reset.
        double fc = std::clamp(cutoff, 10.0, rate * 0.45);
        double g = std::tan(std::numbers::pi * fc / rate);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double process(double x) {
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // ic1_ and ic2_ carry the filter's memory to the next sample, so call this once per sample
        // in time order, after set_cutoff.
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (type_) {
            case FilterType::LowPass:
                return v2;
            case FilterType::BandPass:
                return v1;
            case FilterType::HighPass:
                return x - k_ * v1 - v2;
            case FilterType::None:
                break;
        }
        return x;
    }

private:
    FilterType type_;
    double k_;
    double a1_ = 1.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// Pitch and cutoff slides are recomputed every this many samples (0.36 ms), far below hearing.
constexpr std::size_t kControlBlock = 16;

void render_layer(const SynthLayer& layer, double clip_seconds, std::uint64_t seed,
                  std::vector<float>& out) {
    const double rate = kClipRate;
    double length = layer.duration > 0.0f ? layer.duration : clip_seconds - layer.start;
    // A layer running past the clip is shortened, and its release moves with it: start 0.8 and
    // duration 0.5 in a 1 second clip give length 0.2.
    length = std::min<double>(length, clip_seconds - layer.start);
    if (length <= 0.0) return;
    auto first = static_cast<std::size_t>(std::llround(layer.start * rate));
    auto count = static_cast<std::size_t>(std::llround(length * rate));
    // Rounding can put the start at the very end; returning here also keeps the subtraction below
    // from wrapping.
    if (first >= out.size()) return;
    count = std::min(count, out.size() - first);

    Random noise(seed);
    // Crackle has its own stream, so changing it does not alter the noise samples.
    Random grains(seed ^ 0x5bd1e995ULL);
    Filter filter(layer.filter, layer.resonance);
    double phase = 0.0;
    double grain_level = 0.0;
    const double grain_decay = std::exp(-1.0 / (0.006 * rate));  // ~6 ms grains
    // Chance per sample, so the expected number of grains in one second equals crackle.
    const double grain_chance = layer.crackle / rate;
    // Scales a full-level input of 1 back to 1 after the tanh. Drive 1 gives 1 / tanh(2), about
    // 1.037.
    const double drive_norm = layer.drive > 0.0f ? 1.0 / std::tanh(1.0 + layer.drive) : 1.0;

    double dt = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        double t = double(i) / rate;
        if (i % kControlBlock == 0) {
            // x runs from 0 to 1 over the layer; a single-sample layer would divide by zero.
            double x = count > 1 ? double(i) / double(count - 1) : 0.0;
            double freq = slide_value(layer.frequency, layer.frequency_end, x, layer.slide);
            // Half a cycle per sample is the highest pitch the rate can carry, and it keeps the
            // two poly_blep windows from overlapping.
            dt = std::min(freq / rate, 0.5);
            if (layer.filter != FilterType::None)
                filter.set_cutoff(slide_value(layer.cutoff, layer.cutoff_end, x, layer.slide),
                                  rate);
        }
        double s = 0.0;
        switch (layer.wave) {
            case Wave::Sine:
                s = std::sin(kTwoPi * phase);
                break;
            case Wave::Saw:
                s = 2.0 * phase - 1.0 - poly_blep(phase, dt);
                break;
            case Wave::Square: {
                s = phase < 0.5 ? 1.0 : -1.0;
                s += poly_blep(phase, dt);
                // The falling edge sits at phase 0.5; shifting by half a cycle makes it look like
                // a wrap to poly_blep.
                s -= poly_blep(std::fmod(phase + 0.5, 1.0), dt);
                break;
            }
            case Wave::Triangle:
                // Phase 0 gives -1, 0.25 gives 0 and 0.5 gives 1. There is no jump, so no edge
                // correction.
                s = 1.0 - 4.0 * std::abs(phase - 0.5);
                break;
            case Wave::Noise:
                s = noise.bipolar();
                break;
        }
        // Accumulating the phase keeps the wave continuous when a slide changes dt.
        phase += dt;
        if (phase >= 1.0) phase -= std::floor(phase);

        if (layer.filter != FilterType::None) s = filter.process(s);
        if (layer.crackle > 0.0f) {
            grain_level *= grain_decay;
            if (grains.unit() < grain_chance)
                grain_level = std::max(grain_level, 0.3 + 0.7 * grains.unit());
            s *= grain_level;
        }
        // Driving before the envelope keeps the amount of saturation independent of the fade.
        if (layer.drive > 0.0f) s = std::tanh(s * (1.0 + layer.drive)) * drive_norm;
        s *= envelope_at(layer.envelope, t, length) * layer.gain;
        out[first + i] += static_cast<float>(s);
    }
}

}  // namespace

ClipPtr synthesize(const SoundDefinition& def, std::string name) {
    double seconds = std::clamp<double>(def.duration, 0.0, kMaxSoundSeconds);
    auto frames = static_cast<std::size_t>(std::llround(seconds * kClipRate));
    std::vector<float> mix(frames, 0.0f);
    std::size_t index = 0;
    for (const SynthLayer& layer : def.layers) {
        // Each layer draws from its own stream so adding a layer does not change the others.
        render_layer(layer, seconds, def.seed * 1000003ULL + index * 7919ULL + 1, mix);
        // The index enters the seed, so two identical noise layers differ, and moving a layer in
        // the list changes its noise.
        ++index;
    }
    for (float& s : mix) {
        float v = s * def.gain;
        // This must precede the clamp, which would let NaN through.
        if (!std::isfinite(v)) v = 0.0f;
        s = std::clamp(v, -1.0f, 1.0f);
    }
    return make_clip(std::move(name), 1, kClipRate, std::move(mix));
}

LoadResult<ClipPtr> synthesize_json(std::string_view json_text, std::string_view source,
                                    std::string name) {
    auto def = parse_sound_definition(json_text, source);
    if (!def) return LoadResult<ClipPtr>::fail(def.error);
    return LoadResult<ClipPtr>::ok(synthesize(*def.value, std::move(name)));
}

}  // namespace pf::audio
