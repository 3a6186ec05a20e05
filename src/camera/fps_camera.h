// The camera of a first-person player: applies its field of view (which the players tween)
// and the screen's projection scale every frame. `instance` is the most recently activated
// one. Degrees. Behaviour on the camera's object; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class Animator;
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
    // The choice screen's tween: from the current FOV to `choiceFOV` at `speed` per second,
    // held there until `arms` plays again (the weapon is drawn), then back the same way.
    void StartChoiceTween(float choiceFOV, float speed, pf::Ref<pf::Animator> arms);

private:
    void ApplyProjection();
    pf::Routine ChoiceTween(float choiceFOV, float speed, pf::Ref<pf::Animator> arms);
};
