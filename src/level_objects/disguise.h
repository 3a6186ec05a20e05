// A pickup that puts the runner in disguise, so gun enemies do not see him; it is used up by
// the runner touching it. Behaviour on an object with a trigger collider; main thread only.
#pragma once

#include "platform/core/behaviour.h"

namespace pf {
class Collider;
}

class Disguise : public pf::Behaviour {
public:
    void OnTriggerEnter(pf::Collider& other) override;

private:
    bool _used = false;  // two colliders of the runner in one step take it once
};
