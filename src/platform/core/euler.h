// Euler angles in degrees applied about z, then x, then y, in the game's left-handed frame
// (+x right, +y up, +z forward). Pure functions.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace pf {

glm::quat euler_to_quat(const glm::vec3& degrees);
// Angles in [0, 360), as the editor would show them.
glm::vec3 quat_to_euler(const glm::quat& q);
glm::quat angle_axis(float degrees, const glm::vec3& axis);
// Rotation whose +z looks along `forward` with +y as close to `up` as possible.
glm::quat look_rotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

}  // namespace pf
