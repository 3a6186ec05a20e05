#include "camera/fps_camera.h"

#include "camera/camera_controller.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/scoped_state.h"
#include "platform/graphics/camera_component.h"

FPSCamera* FPSCamera::instance = nullptr;
namespace {
const pf::ScopedState instance_scope(pf::StateLifetime::Scene,
                                     [] { FPSCamera::instance = nullptr; });
}  // namespace

void FPSCamera::OnEnable() {
    instance = this;
    cam = get_component<pf::Camera>();
    if (CameraController::instance) FOV = CameraController::instance->_offsets.movingFOV;
    ApplyProjection();
}

void FPSCamera::OnDisable() {
    if (instance == this) instance = nullptr;
}

void FPSCamera::LateUpdate() {
    pf::Camera* c = cam.get();
    if (!c) return;
    if (FOV > 0) c->fieldOfView = FOV;
    ApplyProjection();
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
