/*
 * Maps progress to eased progress in two stages: ease settles NaN and both ends itself, and passes
 * only t strictly between 0 and 1 to the curve formulas. The formulas therefore need not be exact
 * at the ends; ElasticOut's, for one, would give about 1.0005 at t = 1. One table ties the curves
 * to their content names and serves the lookups in both directions.
 */
#include "platform/tween/easing.h"

#include <cmath>

namespace pf::tween {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;  // overshoot of the back curves (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;

float bounce_out(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float curve(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::QuadIn:
            return t * t;
        case Ease::QuadOut:
            return 1 - (1 - t) * (1 - t);
        case Ease::QuadInOut:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::CubicIn:
            return t * t * t;
        case Ease::CubicOut:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::CubicInOut:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::BackIn:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::BackOut: {
            const float u = t - 1;
            // BackIn turned around, 1 - BackIn(1 - t), so it passes 1 before settling: t = 0.5
            // already gives about 1.088.
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::BackInOut: {
            const float c = kBackInOut;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::ElasticIn: {
            const float c = 2 * kPi / 3;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c);
        }
        case Ease::ElasticOut: {
            const float c = 2 * kPi / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c) + 1;
        }
        case Ease::ElasticInOut: {
            const float c = 2 * kPi / 4.5f;
            return t < 0.5f
                       ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                       : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case Ease::BounceIn:
            return 1 - bounce_out(1 - t);
        case Ease::BounceOut:
            return bounce_out(t);
        case Ease::BounceInOut:
            // Each half runs a whole bounce at double speed and half height, and the halves meet
            // at 0.5. For t = 0.25 this is (1 - 0.765625) / 2, about 0.117.
            return t < 0.5f ? (1 - bounce_out(1 - 2 * t)) / 2 : (1 + bounce_out(2 * t - 1)) / 2;
    }
    return t;
}

struct Named {
    Ease ease;
    std::string_view name;
};

// Every Ease needs a row here: without one, ease_name reports it as "linear" and ease_from_name
// cannot find it.
constexpr Named kNames[] = {
    {Ease::Linear, "linear"},
    {Ease::QuadIn, "quad_in"},
    {Ease::QuadOut, "quad_out"},
    {Ease::QuadInOut, "quad_in_out"},
    {Ease::CubicIn, "cubic_in"},
    {Ease::CubicOut, "cubic_out"},
    {Ease::CubicInOut, "cubic_in_out"},
    {Ease::BackIn, "back_in"},
    {Ease::BackOut, "back_out"},
    {Ease::BackInOut, "back_in_out"},
    {Ease::ElasticIn, "elastic_in"},
    {Ease::ElasticOut, "elastic_out"},
    {Ease::ElasticInOut, "elastic_in_out"},
    {Ease::BounceIn, "bounce_in"},
    {Ease::BounceOut, "bounce_out"},
    {Ease::BounceInOut, "bounce_in_out"},
};

}  // namespace

float ease(Ease e, float t) {
    // The test is negated because any comparison with NaN is false; t <= 0 would let NaN reach the
    // formulas.
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    return curve(e, t);
}

std::string_view ease_name(Ease e) {
    for (const Named& n : kNames)
        if (n.ease == e) return n.name;
    return "linear";
}

// The match is exact and case-sensitive; an unknown name gives nullopt rather than a default
// curve, so the caller decides.
std::optional<Ease> ease_from_name(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.ease;
    return std::nullopt;
}

}  // namespace pf::tween
