// A part's local transform as an animation drives it: each channel is present only when some clip
// animates it, with the weight (0..1) at which the animation covers the part's rest value.
// Metres, unit quaternions, scale factors. Plain value types.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace pf::anim {

struct LocalPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    float position_weight = 0.0f;  // 0 = the channel is not animated
    float rotation_weight = 0.0f;
    float scale_weight = 0.0f;

    bool any() const { return position_weight > 0 || rotation_weight > 0 || scale_weight > 0; }
    // The transform to write: each animated channel blended over `rest` by its weight.
    LocalPose applied_over(const LocalPose& rest) const;
};

// Blends rotations along the shorter arc.
glm::quat blend_rotation(const glm::quat& a, const glm::quat& b, float t);

}  // namespace pf::anim
