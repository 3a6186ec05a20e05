/*
 * Builds patterns from flat pulses and reads them back by interpolating between neighbouring
 * points, which must already be in time order because nothing here sorts them.
 */
#include "platform/haptics/haptic_pattern.h"

#include <algorithm>
#include <cmath>

namespace pf::haptics {

namespace {
float unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

HapticPoint HapticPattern::sample(float t) const {
    HapticPoint out{t, 0.0f, 0.0f};
    if (points.size() < 2 || t < points.front().time || t >= points.back().time) return out;
    // Last segment whose start is at or before t.
    auto it = std::upper_bound(points.begin(), points.end(), t,
                               [](float x, const HapticPoint& p) { return x < p.time; });
    // The range check above ensures a point on both sides of t. At a step the search passes both
    // equal times, so the later value applies.
    const HapticPoint& b = *it;
    const HapticPoint& a = *(it - 1);
    float span = b.time - a.time;
    float f = span > 0.0f ? (t - a.time) / span : 1.0f;
    out.amplitude = a.amplitude + (b.amplitude - a.amplitude) * f;
    out.frequency = a.frequency + (b.frequency - a.frequency) * f;
    return out;
}

HapticPattern HapticPattern::constant(float amplitude, float frequency, float duration) {
    HapticPattern p;
    float d = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    if (d > 0.0f) p.pulse(0.0f, d, amplitude, frequency);
    return p;
}

// The last two points share a time, so the amplitude drops at once: pulse(0, 0.02, 0.35, 0.8) adds
// amplitudes 0.35 at 0 s, then 0.35 and 0 at 0.02 s.
HapticPattern& HapticPattern::pulse(float start, float length, float amplitude, float frequency) {
    float a = unit(amplitude), f = unit(frequency);
    points.push_back({start, a, f});
    points.push_back({start + length, a, f});
    points.push_back({start + length, 0.0f, f});
    return *this;
}

}  // namespace pf::haptics
