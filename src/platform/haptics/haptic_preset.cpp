/*
 * Maps presets to content names and back through one table, and builds each preset's pattern from
 * short pulses that differ in length, strength and frequency. Patterns are built afresh on each
 * request and no state is kept. A new preset needs a table row, a case in the switch and an entry
 * in the haptics system's enum registration.
 */
#include "platform/haptics/haptic_preset.h"

#include <array>
#include <utility>

namespace pf::haptics {

namespace {
// The array size is fixed, so adding a row means raising it too.
constexpr std::array<std::pair<Preset, std::string_view>, 10> kNames{{
    {Preset::Selection, "selection"},
    {Preset::Success, "success"},
    {Preset::Warning, "warning"},
    {Preset::Failure, "failure"},
    {Preset::LightImpact, "light_impact"},
    {Preset::MediumImpact, "medium_impact"},
    {Preset::HeavyImpact, "heavy_impact"},
    {Preset::RigidImpact, "rigid_impact"},
    {Preset::SoftImpact, "soft_impact"},
    {Preset::None, "none"},
}};
}  // namespace

std::string_view preset_name(Preset preset) {
    for (auto& [p, n] : kNames)
        if (p == preset) return n;
    // Reached only by a value that has no row in the table.
    return "none";
}

// Matching is exact and case-sensitive. An unknown name gives nullopt, which callers can tell
// apart from the valid name "none".
std::optional<Preset> parse_preset(std::string_view name) {
    for (auto& [p, n] : kNames)
        if (n == name) return p;
    return std::nullopt;
}

HapticPattern preset_pattern(Preset preset) {
    HapticPattern p;
    switch (preset) {
        case Preset::Selection:
            p.pulse(0.0f, 0.02f, 0.35f, 0.8f);
            break;
        case Preset::Success:
            // Starts are absolute times, not delays: the second pulse runs from 0.13 to 0.21 s, so
            // the whole pattern lasts 0.21 s.
            p.pulse(0.0f, 0.05f, 0.5f, 0.6f).pulse(0.13f, 0.08f, 1.0f, 0.6f);
            break;
        case Preset::Warning:
            p.pulse(0.0f, 0.08f, 0.9f, 0.5f).pulse(0.18f, 0.05f, 0.5f, 0.5f);
            break;
        case Preset::Failure:
            p.pulse(0.0f, 0.06f, 0.8f, 0.4f).pulse(0.12f, 0.06f, 0.8f, 0.4f);
            p.pulse(0.24f, 0.1f, 0.5f, 0.3f);
            break;
        case Preset::LightImpact:
            p.pulse(0.0f, 0.03f, 0.4f, 0.5f);
            break;
        case Preset::MediumImpact:
            p.pulse(0.0f, 0.04f, 0.7f, 0.5f);
            break;
        case Preset::HeavyImpact:
            p.pulse(0.0f, 0.06f, 1.0f, 0.3f);
            break;
        case Preset::RigidImpact:
            p.pulse(0.0f, 0.03f, 0.9f, 1.0f);
            break;
        case Preset::SoftImpact:
            p.pulse(0.0f, 0.08f, 0.6f, 0.1f);
            break;
        case Preset::None:
            break;
    }
    return p;
}

}  // namespace pf::haptics
