/*
 * Keeps a camera component's field of view equal to FOV and its projection scaled for the screen.
 * The tween routine writes only FOV; LateUpdate carries the value to the component, so the two
 * never write the camera in competition. The static instance follows the latest enabled camera and
 * may be null.
 */
#include "camera/fps_camera.h"

#include <algorithm>

#include "camera/camera_controller.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/scoped_state.h"
#include "platform/animation/animator.h"
#include "platform/graphics/camera_component.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

FPSCamera* FPSCamera::instance = nullptr;
namespace {
// The pointer is static and would otherwise outlive the scene whose camera it names.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene,
                                     [] { FPSCamera::instance = nullptr; });
}  // namespace

void FPSCamera::OnEnable() {
    instance = this;
    cam = get_component<pf::Camera>();
    // Without a main controller FOV keeps its authored value.
    if (CameraController::instance) FOV = CameraController::instance->_offsets.movingFOV;
    ApplyProjection();
}

void FPSCamera::OnDisable() {
    // Another camera may have been enabled since and taken over instance; it must not be cleared
    // from here.
    if (instance == this) instance = nullptr;
}

void FPSCamera::LateUpdate() {
    pf::Camera* c = cam.get();
    if (!c) return;
    if (FOV > 0) c->fieldOfView = FOV;
    ApplyProjection();
}

void FPSCamera::StartChoiceTween(float choiceFOV, float speed, pf::Ref<pf::Animator> arms) {
    start_routine(ChoiceTween(choiceFOV, speed, arms));
}

pf::Routine FPSCamera::ChoiceTween(float choiceFOV, float speed, pf::Ref<pf::Animator> arms) {
    // An FOV of 0 or less is not applied, so the camera's own angle is the real start. With no
    // camera either, the start equals choiceFOV and the tween changes nothing visible.
    const float from = FOV > 0 ? FOV : (cam.get() ? cam->fieldOfView : choiceFOV);
    for (float t = 0; t < 1;) {
        // At speed 2 and frames of 0.1 s, t grows by 0.2 and the way takes five frames; from 60 to
        // 40 the first step gives 56. The clamp makes the last step land on the end value.
        t = speed > 0 ? std::clamp(t + pf::Time::delta_time() * speed, 0.0f, 1.0f) : 1.0f;
        FOV = from + (choiceFOV - from) * t;
        if (t >= 1) break;
        co_await pf::NextFrame{};
    }
    // (A speed of 0 or less jumps straight to the end value.)
    while (arms.get() && arms->speed == 0) co_await pf::NextFrame{};
    // Reached when the arms' speed leaves 0, or at once when arms is empty. The way back ends on
    // the value read at the start, not on an FOV set meanwhile.
    for (float t = 0; t < 1;) {
        t = speed > 0 ? std::clamp(t + pf::Time::delta_time() * speed, 0.0f, 1.0f) : 1.0f;
        FOV = choiceFOV + (from - choiceFOV) * t;
        if (t >= 1) break;
        co_await pf::NextFrame{};
    }
}

void FPSCamera::ApplyProjection() {
    pf::Camera* c = cam.get();
    if (!c) return;
    // Wide screens take the main controller's adjustment (it may be switched off by now).
    const float wide =
        CameraController::instance ? CameraController::instance->wideScreenFOVAdjustment : 0.9f;
    CameraController::ApplyProjectionScale(*c, wide);
}

namespace {
const pf::ComponentRegistrar<FPSCamera> fps_camera_type("FPSCamera",
                                                        [](pf::TypeBuilder<FPSCamera>& t) {
                                                            t.field("FOV", &FPSCamera::FOV);
                                                        });
}  // namespace
