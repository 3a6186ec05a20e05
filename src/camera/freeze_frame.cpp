/*
 * Moves the global time scale linearly to a target over real time. Starting and stopping the
 * freeze are the same ramp with different targets, and ChangeTimeScale keeps a single one running
 * by way of _ramp. A new ramp begins at the scale in force, so interrupting one causes no jump.
 */
#include "camera/freeze_frame.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

void FreezeFrame::StartFreezeFrame() {
    ChangeTimeScale(timeScale);
}

void FreezeFrame::StopFreezeFrame() {
    ChangeTimeScale(1);
}

void FreezeFrame::ChangeTimeScale(float target) {
    // A new ramp takes over from one still running: both writing the scale would fight.
    stop_routine(_ramp);
    _ramp = start_routine(ChangeTimeScaleRoutine(target));
}

pf::Routine FreezeFrame::ChangeTimeScaleRoutine(float target) {
    const float start = pf::Time::time_scale();
    float t = 0;
    while (t < timeScaleLerpDuration) {
        // Scaled time would slow down with the very scale being written, stretching the ramp, and
        // would never finish one that reaches 0.
        t += pf::Time::unscaled_delta_time();
        // From 1 to 0.1 over 0.15 s, t = 0.05 gives k = 1/3 and a scale of 0.7.
        const float k = std::clamp(t / timeScaleLerpDuration, 0.0f, 1.0f);
        pf::Time::set_time_scale(start + (target - start) * k);
        co_await pf::NextFrame{};
    }
    // With a duration of 0 or less the loop is skipped, division included, and the scale jumps
    // here.
    pf::Time::set_time_scale(target);
}

namespace {
const pf::ComponentRegistrar<FreezeFrame> freeze_frame_type(
    "FreezeFrame", [](pf::TypeBuilder<FreezeFrame>& t) {
        t.field("timeScale", &FreezeFrame::timeScale, pf::non_negative())
            .field("timeScaleLerpDuration", &FreezeFrame::timeScaleLerpDuration)
            .operation("StartFreezeFrame", &FreezeFrame::StartFreezeFrame)
            .operation("StopFreezeFrame", &FreezeFrame::StopFreezeFrame)
            .operation("ChangeTimeScale", &FreezeFrame::ChangeTimeScale);
    });
}  // namespace
