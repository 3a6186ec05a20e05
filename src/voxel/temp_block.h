// One face entry while meshing: colour, active flag and face direction (-1, 0 or +1).
// Plain value, any thread.
#pragma once

#include <glm/vec4.hpp>
#include <string>

// Squared colour distance below which two colours count as equal (the approximate colour
// equality used when merging faces).
inline constexpr float kColorEqualEpsilonSq = 9.99999944e-11f;

// Sum of the squared channel differences, r, g, b then a, in single precision.
inline float ColorDistanceSq(const glm::vec4& a, const glm::vec4& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da;
}

inline bool ColorsEqual(const glm::vec4& a, const glm::vec4& b) {
    return ColorDistanceSq(a, b) < kColorEqualEpsilonSq;
}

struct TempBlock {
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.0f};
    bool active = false;
    int normal = 0;

    // Same normal and approximately equal colour; the active flags are not compared.
    bool Equals(const TempBlock& other) const {
        return normal == other.normal && ColorsEqual(color, other.color);
    }
    // "Color: RGBA(r, g, b, a), Active: True|False, Normal: n"
    std::string ToString() const;
};
