// The named vibration presets content may choose, and the pattern each plays. Any thread.
#pragma once

#include <optional>
#include <string_view>

#include "platform/haptics/haptic_pattern.h"

namespace pf::haptics {

enum class Preset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None,
};

// Content names: "selection", "success", "warning", "failure", "light_impact", "medium_impact",
// "heavy_impact", "rigid_impact", "soft_impact", "none".
std::string_view preset_name(Preset preset);
std::optional<Preset> parse_preset(std::string_view name);
// Empty for None.
HapticPattern preset_pattern(Preset preset);

}  // namespace pf::haptics
