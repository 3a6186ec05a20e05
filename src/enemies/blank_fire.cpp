/*
 * Turns a transform level toward a point, and paces shots with a timer the caller owns.
 */
#include "enemies/blank_fire.h"

#include "platform/core/transform.h"

namespace enemies {

void face_horizontally(pf::Transform& t, glm::vec3 point) {
    glm::vec3 to = point - t.position();
    to.y = 0;
    if (glm::dot(to, to) < 1e-10f) return;
    t.set_forward(glm::normalize(to));
}

bool tick_blanks(float& timer, float rate, float dt) {
    if (rate <= 0) return false;
    timer += dt;
    if (timer < 1.0f / rate) return false;
    // The excess is dropped: at rate 4 with 0.1 s frames, a blank comes every third frame.
    timer = 0;
    return true;
}

}  // namespace enemies
