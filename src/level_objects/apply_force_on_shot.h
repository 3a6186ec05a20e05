// A loose object the hero's shots knock about: each hit gives its rigid body an impulse at the
// hit point. Forces are impulses (newton seconds). Behaviour on an object with a Rigidbody;
// main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Rigidbody;
}

class ApplyForceOnShot : public pf::Behaviour {
public:
    float horizontalForce = 4;  // authored: along the shot's horizontal direction
    float verticalForce = 2;    // authored: straight up

    void Awake() override;
    // dir: the shot's direction (world); pos: the hit point (world, metres).
    void ApplyForce(glm::vec3 dir, glm::vec3 pos);

private:
    pf::Ref<pf::Rigidbody> _rb;
};
