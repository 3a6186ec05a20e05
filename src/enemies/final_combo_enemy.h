// The last enemy of a combo level: hidden until the game manager calls it in, it runs to its
// authored point, shows the checkpoint marker there and fires blanks at the runner until it
// dies. Units per second, metres, seconds of game time. Behaviour; main thread only.
#pragma once

#include "enemies/enemy.h"
#include "flow/final_combo_link.h"
#include "platform/routine/routine.h"

namespace pf {
class Animator;
class ParticleSystem;
}  // namespace pf

class FinalComboEnemy : public Enemy, public FinalComboLink {
public:
    // Authored.
    float movementSpeed = 4;
    float waypointTreshold = 0.2f;
    pf::Ref<pf::Object> waypoint;  // where it runs to
    float gunFireRate = 1;         // blanks per second; 0 or less: none
    pf::Ref<pf::ParticleSystem> gunMuzzleFlash;
    pf::Ref<pf::Object> checkpointFX;  // shown on arrival

    void Awake() override;
    void Update() override;

    // FinalComboLink.
    pf::Behaviour& FinalEnemyBehaviour() override { return *this; }
    void MoveToWaypoint() override;

    // Read by tests: passive while hidden and running, aiming once arrived.
    bool Passive() const { return _minigameInProgress; }
    bool Running() const { return _running; }
    int BlanksFired() const { return _blanksFired; }

private:
    pf::Routine RunToWaypoint();

    pf::Ref<pf::Animator> _anim;
    float _shootTimer = 0;
    bool _running = false;
    int _blanksFired = 0;
};
