/*
 * Turns a shot's direction into an impulse on the Rigidbody found in Awake, and does nothing when
 * that body is gone or kinematic.
 */
#include "level_objects/apply_force_on_shot.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/physics/rigidbody.h"

void ApplyForceOnShot::Awake() {
    _rb = get_component<pf::Rigidbody>();
}

void ApplyForceOnShot::ApplyForce(glm::vec3 dir, glm::vec3 pos) {
    pf::Rigidbody* rb = _rb.get();
    if (!rb || rb->isKinematic) return;
    // The shot's own y is dropped: with forces 4 and 2, dir (0.6, 0.5, 0.8) gives (2.4, 2, 3.2).
    rb->add_force_at_position(glm::vec3(dir.x * horizontalForce, verticalForce, dir.z * horizontalForce),
                              pos, pf::physics::ForceMode::Impulse);
}

namespace {
const pf::ComponentRegistrar<ApplyForceOnShot> apply_force_type(
    "ApplyForceOnShot", [](pf::TypeBuilder<ApplyForceOnShot>& t) {
        t.field("horizontalForce", &ApplyForceOnShot::horizontalForce)
            .field("verticalForce", &ApplyForceOnShot::verticalForce);
    });
}  // namespace
