// A procedural sound as authored in JSON: layers of tones and noise with envelopes, pitch and
// filter slides. Seconds, hertz, linear gains. Plain data; parse on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/load_result.h"

namespace pf::audio {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };
enum class Slide { Exponential, Linear };

// Attack rises 0 to 1, decay falls to the sustain level, which holds until `release` seconds
// before the layer ends, then the level fades linearly to 0.
struct Envelope {
    float attack = 0.002f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.01f;
};

struct SynthLayer {
    Wave wave = Wave::Sine;
    float frequency = 440.0f;      // tones: start pitch
    float frequency_end = 440.0f;  // tones: pitch at the layer's end
    Slide slide = Slide::Exponential;
    float start = 0.0f;     // seconds into the clip
    float duration = 0.0f;  // seconds; 0 means until the clip ends
    float gain = 1.0f;
    Envelope envelope;
    FilterType filter = FilterType::None;
    float cutoff = 1000.0f;      // filter start cutoff
    float cutoff_end = 1000.0f;  // filter cutoff at the layer's end (same slide as the pitch)
    float resonance = 0.707f;    // filter Q
    float crackle = 0.0f;        // random grains per second gating the layer (0 = continuous)
    float drive = 0.0f;          // soft saturation amount (0 = clean)
};

struct SoundDefinition {
    float duration = 0.0f;  // seconds, the clip's length
    float gain = 1.0f;
    std::uint64_t seed = 1;  // noise and crackle are drawn from this; same seed, same samples
    std::vector<SynthLayer> layers;
};

// Limits that keep bad content from asking for absurd work or memory.
inline constexpr float kMaxSoundSeconds = 10.0f;
inline constexpr std::size_t kMaxLayers = 32;

// Parses a definition; `source` names the file in error messages ("sounds/pistol.json").
// Unknown keys, wrong types and values out of range are errors.
LoadResult<SoundDefinition> parse_sound_definition(std::string_view json_text,
                                                   std::string_view source);

}  // namespace pf::audio
