// A physical bullet of the path-drawing levels, fired by the runner and by armed enemies: it
// flies along its forward axis, damages the first hit-point holder it touches by 1 or marks
// the wall behind what it touched (shattering a breakable piece there), and is destroyed on its
// first contact. Metres per second.
// Behaviour on the bullet template (its collider is a trigger volume); main thread only.
#pragma once

#include <cstdint>

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Rigidbody;
}

class Bullet : public pf::Behaviour {
public:
    pf::TemplateRef impactMark;  // bullet hole
    uint32_t wallLM = 1;         // layer mask of surfaces that receive marks
    float Speed = 0;             // set by the shooter right after instantiation

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter(pf::Collider& other) override;
    // Bullets without a trigger collider (a solid one) hit in the same way.
    void OnCollisionEnter(const pf::Collision& collision) override;

    bool Spent() const { return _spent; }

    // What a breakable piece behind the touched surface takes: more than any piece holds.
    static constexpr float kShatterDamage = 2147483648.0f;

private:
    void Hit(pf::Collider& other);
    pf::Ref<pf::Rigidbody> _rb;
    bool _spent = false;  // the first contact is the only one
};
