// What the haptics service asks of a vibration device: start a pattern (replacing the one
// playing), stop, and follow real time. Seconds; amplitudes and frequencies 0..1. Main thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/haptics/haptic_pattern.h"
#include "platform/haptics/haptic_preset.h"

namespace pf::haptics {

// One request as the game made it, with the pattern it turned into.
struct HapticRequest {
    enum class Kind { Preset, Clip, Constant };
    Kind kind = Kind::Constant;
    Preset preset = Preset::None;  // Kind::Preset
    std::string clip;              // Kind::Clip: the clip's name
    float amplitude = 0.0f;        // Kind::Constant
    float frequency = 0.0f;
    float duration = 0.0f;
    HapticPattern pattern;
};

class HapticBackend {
public:
    virtual ~HapticBackend() = default;
    virtual std::string_view name() const = 0;
    virtual void start(const HapticRequest& request) = 0;
    virtual void stop() = 0;
    virtual bool is_playing() const = 0;
    virtual void advance(double seconds) = 0;
};

}  // namespace pf::haptics
