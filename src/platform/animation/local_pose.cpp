/*
 * Lays an animated pose over a rest pose, channel by channel.
 */
#include "platform/animation/local_pose.h"

#include <glm/gtc/quaternion.hpp>

namespace pf::anim {

glm::quat blend_rotation(const glm::quat& a, const glm::quat& b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    // q and -q are the same rotation, so negating b on a negative dot takes the shorter arc and
    // still ends at b.
    glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, target, t));
}

LocalPose LocalPose::applied_over(const LocalPose& rest) const {
    LocalPose out = rest;
    if (position_weight > 0) out.position = glm::mix(rest.position, position, position_weight);
    if (rotation_weight > 0)
        out.rotation = blend_rotation(rest.rotation, rotation, rotation_weight);
    if (scale_weight > 0) out.scale = glm::mix(rest.scale, scale, scale_weight);
    // The weights are already used up, so the result counts as fully covering.
    out.position_weight = out.rotation_weight = out.scale_weight = 1.0f;
    return out;
}

}  // namespace pf::anim
