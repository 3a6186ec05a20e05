// An authored vibration clip: JSON {"points": [{"time": s, "amplitude": 0..1,
// "frequency": 0..1}, ...]} (a point may also be written [time, amplitude, frequency]).
// Plain data; parse on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/haptics/haptic_pattern.h"

namespace pf::haptics {

inline constexpr std::size_t kMaxClipPoints = 1024;
inline constexpr float kMaxClipSeconds = 30.0f;
// A clip whose points all share one time is felt as a tap this long.
inline constexpr float kTapSeconds = 0.03f;

struct HapticClip {
    std::string name;
    HapticPattern pattern;
};

struct HapticClipResult {
    std::optional<HapticClip> clip;
    std::string error;  // names `source`, the JSON path and what was expected
    explicit operator bool() const { return clip.has_value(); }
};

HapticClipResult parse_haptic_clip(std::string_view json_text, std::string_view source,
                                   std::string name);

}  // namespace pf::haptics
