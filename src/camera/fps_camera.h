// The camera of a first-person player: applies its field of view (which the players tween)
// and the screen's projection scale every frame. `instance` is the most recently activated
// one. Degrees. Behaviour on the camera's object; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Camera;
}

class FPSCamera : public pf::Behaviour {
public:
    float FOV = 0;  // degrees; applied every frame when above 0
    static FPSCamera* instance;
    pf::Ref<pf::Camera> cam;  // the camera on the same object

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void ApplyProjection();
};
