// A trigger volume that changes how the runner's next execution is filmed: it keeps the
// template's paired camera and/or lets the freeze-frame run. The modifier goes once the runner
// has entered it. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"

class ExecutionModifier : public pf::Behaviour {
public:
    bool applyPairedCamera = false;
    bool applySlowMotion = false;

    void OnTriggerEnter(pf::Collider& other) override;
};
