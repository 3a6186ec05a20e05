/*
 * Converts between Euler angles in degrees and quaternions, and builds a rotation from a viewing
 * direction. Both conversions rely on the same order of axes, so a change to one needs the
 * matching change in the other.
 */
#include "platform/core/euler.h"

#include <cmath>

namespace pf {
namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // Rounding noise such as -0.00001 would otherwise read as nearly a full turn.
    if (r >= 360.0f - 1e-4f) r = 0;
    return r;
}
}  // namespace

glm::quat angle_axis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

glm::quat euler_to_quat(const glm::vec3& d) {
    // Applied to a vector: first z, then x, then y.
    return angle_axis(d.y, {0, 1, 0}) * angle_axis(d.x, {1, 0, 0}) * angle_axis(d.z, {0, 0, 1});
}

glm::vec3 quat_to_euler(const glm::quat& q) {
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    const glm::vec3 r = q * glm::vec3(1, 0, 0);
    const glm::vec3 u = q * glm::vec3(0, 1, 0);
    // Rounding can push this just past 1, where asin gives NaN.
    const float sx = glm::clamp(-f.y, -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    } else {
        // With x at a right angle, y and z turn about the same line, so y takes both: (90, 30, 10)
        // comes back as (90, 20, 0).
        z = 0;
        y = std::atan2(-r.z, r.x);
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    glm::vec3 r = glm::cross(up, f);  // left-handed: right = up × forward in these numbers
    // An up parallel to forward gives no right vector, so another axis replaces it.
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1) == f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1), f);
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: where +x, +y, +z go
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace pf
