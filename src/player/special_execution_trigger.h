// A trigger volume in a group of enemies that are executed together: when the runner enters
// it, the runner starts the group's special execution and the trigger goes. Its parent object
// is the group. Behaviour; no fields; main thread only.
#pragma once

#include "platform/core/behaviour.h"

class SpecialExecutionTrigger : public pf::Behaviour {
public:
    void OnTriggerEnter(pf::Collider& other) override;
};
