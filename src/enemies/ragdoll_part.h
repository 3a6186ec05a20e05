// A limb of a ragdoll: the damage it deals to every breakable piece (glass, thin crates) it
// strikes. Behaviour on each limb; main thread only.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/fx/fracture_piece.h"

class RagdollPart : public pf::Behaviour {
public:
    float breakableDamage = 0;  // set from the ragdoll's destructibleDamage when it is launched

    // A contact with a collider that carries a fracture piece deals `breakableDamage` to it.
    // Limbs that share one body (a head collider on the hips' body) strike a piece once per
    // physics step between them, however many of their colliders touch it.
    void OnCollisionEnter(const pf::Collision& collision) override;

private:
    // True the first time this body strikes `piece` in the current physics step.
    bool FirstStrikeThisStep(pf::fx::FracturePiece* piece);

    struct Strike {
        pf::Ref<pf::fx::FracturePiece> piece;
        double step = 0;  // Time::fixed_time() of the step
    };
    std::vector<Strike> _strikes;  // kept on the part at the body's root
};
