// A sword fighter of first-person shootouts: once alerted it draws its blade, runs at the
// first-person player and strikes within reach; each blow takes `attackDamage` seconds off the
// shootout timer (the hit frame of its attack clips calls ApplyDamage). Metres, seconds of game
// time. Behaviour on the melee enemy template's root; main thread only.
#pragma once

#include "enemies/shootout_enemy.h"

class ShootoutMeleeEnemy : public ShootoutEnemy {
public:
    float attackDamage = 2;  // seconds off the shootout timer per blow
    float attackRange = 1.6f;
    float attackDelay = 1.2f;  // seconds between blows

    void Start() override;
    void Update() override;
    void Activate() override;
    // The hit frame of a blow (animation event).
    void ApplyDamage();

    // Read by tests and the autoplay.
    bool Charging() const { return _active; }
    int Attacks() const { return _attacks; }

private:
    pf::Routine DrawAndCharge();
    void Attack();

    float _attackTimer = 0;
    bool _active = false;
    int _attacks = 0;
};
