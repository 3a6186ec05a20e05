// Shakes a first-person camera: an offset of its local position that grows from nothing to
// full strength over the shake and then snaps back. Metres, seconds of game time. Behaviour on
// the camera's object; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/routine/routine.h"

class CameraShaker : public pf::Behaviour {
public:
    // Starts one shake; overlapping shakes each put back the position they started from.
    void Shake(float duration, float magnitude);

private:
    pf::Routine ShakeRoutine(float duration, float magnitude);
};
