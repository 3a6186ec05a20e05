// A timed bomb: `triggerDelay` game seconds after it is created it damages every destructible
// voxel object within `radius` metres, pushes the bodies there (force ÷ distance) and removes
// itself; its effect object is detached and removed 2 seconds later. Behaviour; main thread.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class Demo_Bomb : public pf::Behaviour {
public:
    float radius = 3.0f;
    float force = 3.0f;
    float overrideMax = -1.0f;  // search radius passed to the objects (-1: their own)
    float triggerDelay = 2.0f;
    pf::Ref<pf::Object> particle;  // effect object on the bomb

    bool Exploded = false;

    void Start() override;
    void Explode();

private:
    pf::Routine Countdown();
};
