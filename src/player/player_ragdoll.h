// The runner's ragdoll: pushes one limb on death, hands the camera to it and dresses it like
// the runner. Behaviour on the ragdoll template's root; velocities in metres per second; main
// thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Rigidbody;
}

class PlayerRagdoll : public pf::Behaviour {
public:
    pf::Ref<pf::Object> sunglasses;
    float force = 10;
    pf::Ref<pf::Rigidbody> forcePoint;  // the limb that is pushed
    float destructibleDamage = 3;

    // `dir`: the direction of the killing hit (not normalised).
    virtual void Init(glm::vec3 dir);
};
