// The ragdoll a first-person player falls into when the shootout timer runs out: it shows the
// player's weapon, slows time for a moment while its camera drifts back, then fails the level.
// Seconds are real seconds for the slow motion's length; metres per second for the drift.
// Behaviour on the ragdoll template's root; main thread only.
#pragma once

#include <vector>

#include "platform/core/ref.h"
#include "platform/routine/routine.h"
#include "player/player_ragdoll.h"
#include "services/weapon_type.h"

class FPSPlayerRagdoll : public PlayerRagdoll {
public:
    std::vector<pf::Ref<pf::Object>> weapons;  // indexed by WeaponType
    pf::Ref<pf::Object> cam;                   // the ragdoll's camera
    float slowMoTimeScale = 0.3f;
    float slowMoDuration = 1.2f;
    float camTweenSpeed = 1;

    // Shows that weapon and starts the slow motion that ends in the fail sequence.
    void SetWeapon(WeaponType weaponType);

private:
    pf::Routine SlowMotion();
};
