/*
 * Does the work of the small behaviours at the moment the engine calls them (awake, enable,
 * physics step or frame) and registers the types by name with the fields content may set.
 */
#include "level_objects/small_behaviours.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/graphics/camera_component.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

pf::Object* (*LookAtCamera::referenceCamera)() = nullptr;

void CustomGravity::Awake() {
    // Looked up once and kept as a reference; FixedUpdate tests it again before use, so an object
    // without a body is simply left alone.
    _rb = object().get_component<pf::Rigidbody>();
    if (auto* rb = _rb.get()) rb->set_use_gravity(false);
}

void CustomGravity::FixedUpdate() {
    // Acceleration mode leaves mass out: at -9.81 a light and a heavy body gain the same speed.
    if (auto* rb = _rb.get()) rb->add_force({0, gravity, 0}, pf::physics::ForceMode::Acceleration);
}

void DetachOnEnable::OnEnable() {
    // Both are read before the parent is dropped, because detaching can rewrite the local values.
    // With resetScale, a local scale of 1 under a parent scaled by 2 ends as size 1.
    const glm::vec3 scale = transform().local_scale();
    const glm::vec3 position = transform().position();
    transform().set_parent(nullptr, true);
    if (resetScale) {
        transform().set_local_scale(scale);
        transform().set_position(position);
    }
}

void LockRotation::Update() { transform().set_euler_angles(rotation); }

void LookAtCamera::Update() {
    pf::Object* cam = referenceCamera ? referenceCamera() : nullptr;
    if (!cam) {
        pf::Camera* main = pf::Camera::main();
        cam = main ? &main->object() : nullptr;
    }
    if (!cam) return;
    // The target is one step along the camera's forward from here, so the object turns parallel to
    // the view instead of towards the camera's position.
    transform().look_at(transform().position() + cam->transform().forward(), cam->transform().up());
}

void Rotator::Update() { transform().rotate(rotation * pf::Time::delta_time()); }

namespace {
const pf::ComponentRegistrar<CustomGravity> gravity_type("CustomGravity", [](pf::TypeBuilder<CustomGravity>& t) {
    t.field("gravity", &CustomGravity::gravity);
});
const pf::ComponentRegistrar<DetachOnEnable> detach_type("DetachOnEnable", [](pf::TypeBuilder<DetachOnEnable>& t) {
    t.field("resetScale", &DetachOnEnable::resetScale);
});
const pf::ComponentRegistrar<LockRotation> lock_type("LockRotation", [](pf::TypeBuilder<LockRotation>& t) {
    t.field("rotation", &LockRotation::rotation);
});
const pf::ComponentRegistrar<LookAtCamera> look_type("LookAtCamera");
const pf::ComponentRegistrar<Rotator> rotator_type("Rotator", [](pf::TypeBuilder<Rotator>& t) {
    t.field("rotation", &Rotator::rotation);
});
const pf::ComponentRegistrar<WaypointGizmos> gizmos_type("WaypointGizmos");
}  // namespace
