// The freeze-frame of an execution: ramps the global time scale down to `timeScale` and back
// to 1, each ramp lasting `timeScaleLerpDuration` real seconds. Behaviour in an execution
// template, driven by the runner double's animation events; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/routine/routine.h"

class FreezeFrame : public pf::Behaviour {
public:
    float timeScale = 0.1f;               // global time scale while frozen
    float timeScaleLerpDuration = 0.15f;  // real seconds per ramp

    void StartFreezeFrame();
    void StopFreezeFrame();
    // Ramps from the current time scale to `target` and ends exactly on it.
    void ChangeTimeScale(float target);

private:
    pf::Routine ChangeTimeScaleRoutine(float target);
    pf::RoutineId _ramp{};
};
