// What the combo enemies share: turning to face a point on the ground plane and the timing of
// their blanks. Metres, seconds, shots per second. Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace pf {
class Transform;
}

namespace enemies {

// Turns `t` about the vertical axis to face `point`; nothing when the point is straight above
// or below.
void face_horizontally(pf::Transform& t, glm::vec3 point);
// Adds `dt` to `timer`; true (and the timer back to 0) when a blank is due at `rate` per second.
// A rate of 0 or less fires none.
bool tick_blanks(float& timer, float rate, float dt);

}  // namespace enemies
