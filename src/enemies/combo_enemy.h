// The enemy of combo levels: it aims at its target and fires blanks (a muzzle flash, no
// bullet, no sound) and adds to the game manager's combo when it dies in a combo level. Inside
// an execution template it waits, passive, until the execution names its target. Rates per
// second, seconds of game time. Behaviour; main thread only.
#pragma once

#include "enemies/enemy.h"

namespace pf {
class Animator;
class ParticleSystem;
}  // namespace pf

class ComboEnemy : public Enemy {
public:
    // Authored.
    float gunFireRate = 1;  // blanks per second; 0 or less: none
    pf::Ref<pf::ParticleSystem> gunMuzzleFlash;
    bool WaitForExecution = false;  // passive until ExecutionStarted

    void Awake() override;
    void Start() override;
    void Update() override;
    // The execution has begun: aim at `target` from now on.
    void ExecutionStarted(pf::Object& target);

    // Read by tests.
    pf::Object* Target() const { return _target.get(); }
    int BlanksFired() const { return _blanksFired; }

protected:
    // In a combo level the combo kill is counted before the kill itself is reported.
    void Die(glm::vec3 dir) override;

private:
    pf::Ref<pf::Animator> _anim;
    float _shootTimer = 0;
    pf::Ref<pf::Object> _target;  // what it aims at: the runner, or an execution's double
    int _blanksFired = 0;
};
