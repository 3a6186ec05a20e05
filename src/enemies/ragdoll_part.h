// A limb of a ragdoll: what it deals to breakable pieces it strikes. Behaviour; main thread.
#pragma once

#include "platform/core/behaviour.h"

class RagdollPart : public pf::Behaviour {
public:
    float breakableDamage = 0;
    void OnCollisionEnter(const pf::Collision& collision) override;
};
