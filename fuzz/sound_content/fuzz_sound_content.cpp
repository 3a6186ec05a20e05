// Feeds outside bytes to the sound-definition and haptic-clip readers, then renders what they
// accept (shortened so each input stays quick) and checks the promises callers rely on.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/audio/synth.h"
#include "platform/haptics/haptic_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    auto def = pf::audio::parse_sound_definition(text, "fuzz.json");
    if (def) {
        pf::audio::SoundDefinition d = *def.value;
        d.duration = std::fmin(d.duration, 0.02f);
        if (d.layers.size() > 4) d.layers.resize(4);
        for (auto& l : d.layers) l.start = std::fmin(l.start, 0.01f);
        auto clip = pf::audio::synthesize(d, "fuzz");
        for (float s : clip->samples())
            if (!(s >= -1.0f && s <= 1.0f)) std::abort();
    } else if (def.error.empty()) {
        std::abort();
    }

    auto clip = pf::haptics::parse_haptic_clip(text, "fuzz.json", "fuzz");
    if (clip) {
        const auto& p = clip.clip->pattern;
        for (float t = -0.1f; t < p.duration() + 0.1f; t += 0.05f) {
            auto s = p.sample(t);
            if (!(s.amplitude >= 0.0f && s.amplitude <= 1.0f)) std::abort();
        }
    } else if (clip.error.empty()) {
        std::abort();
    }
    return 0;
}
