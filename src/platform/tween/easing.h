// Easing curves over progress t in [0, 1]: every curve gives exactly 0 at 0 and 1 at 1 (back and
// elastic overshoot in between). Pure functions; any thread.
#pragma once

#include <optional>
#include <string_view>

namespace pf::tween {

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

inline constexpr Ease kAllEases[] = {
    Ease::Linear,       Ease::QuadIn,    Ease::QuadOut,    Ease::QuadInOut,
    Ease::CubicIn,      Ease::CubicOut,  Ease::CubicInOut, Ease::BackIn,
    Ease::BackOut,      Ease::BackInOut, Ease::ElasticIn,  Ease::ElasticOut,
    Ease::ElasticInOut, Ease::BounceIn,  Ease::BounceOut,  Ease::BounceInOut,
};

// t outside [0, 1] is clamped; NaN counts as 0.
float ease(Ease e, float t);

// Content names: "linear", "quad_in", "quad_out", "quad_in_out", ... "bounce_in_out".
std::string_view ease_name(Ease e);
std::optional<Ease> ease_from_name(std::string_view name);

}  // namespace pf::tween
