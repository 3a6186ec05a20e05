// A vibration as key points of (time s, amplitude 0..1, frequency 0..1), linear in between;
// frequency 0 is a slow, soft rumble and 1 a sharp buzz. Plain data; any thread.
#pragma once

#include <string>
#include <vector>

namespace pf::haptics {

struct HapticPoint {
    float time = 0.0f;
    float amplitude = 0.0f;
    float frequency = 0.0f;
};

// Points in time order; two points at one time make a step.
struct HapticPattern {
    std::vector<HapticPoint> points;

    float duration() const { return points.empty() ? 0.0f : points.back().time; }
    // Amplitude and frequency at time t (amplitude 0 before the start and from the end on).
    HapticPoint sample(float t) const;

    // amplitude for `duration` seconds, then nothing.
    static HapticPattern constant(float amplitude, float frequency, float duration);
    // Appends a flat pulse starting at `start`.
    HapticPattern& pulse(float start, float length, float amplitude, float frequency);
};

}  // namespace pf::haptics
