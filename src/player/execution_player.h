// The runner's double in an execution template: dressed as the runner when the execution
// starts, it plays the runner's side of the animation, whose events fire its guns, kick, zoom
// the camera, freeze the frame and kill the template's combo enemies. When the animation has
// run its length plus `Delay`, it reports the kill, hands the paired camera's pose to the main
// camera, brings the runner back at its own spot and removes itself. Seconds of game time.
// Behaviour; main thread only. A double never started (the win screen's showcase) only plays
// its effects, its zooms on the showcase camera: it kills and reports nothing.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"
#include "services/weapon_type.h"

namespace pf {
class Object;
class ParticleSystem;
}  // namespace pf

class ComboEnemy;
class Enemy;
class Player;

class ExecutionPlayer : public pf::Behaviour {
public:
    // Authored.
    WeaponType weaponType = WeaponType::PISTOL;
    pf::Ref<pf::Object> sunglasses;  // shown exactly when the runner's are
    pf::Ref<pf::ParticleSystem> muzzleFlashL, muzzleFlashR;
    pf::Ref<pf::ParticleSystem> bulletShellL, bulletShellR;
    pf::Ref<ComboEnemy> enemy1, enemy2;  // may be empty: the template's extra combo enemies
    // Set when the execution starts.
    float Delay = 0;  // seconds after the animation
    bool EnableFreezeCamera = false;

    // Dresses the double as `player`, sets the combo extras on it and starts the end of the
    // execution. `enemy` is the executed enemy, `enem2` the second one of a special execution.
    void StartExecution(Player* player, Enemy* enemy, Enemy* enem2);

    // Animation events.
    void ZoomIn();
    void ZoomOut();
    void PlayMuzzleFlashL();
    void PlayMuzzleFlashR();
    void PlayKick();
    void TriggerFreezeCamera();
    void StopFreezeCamera();
    void KillEnemy1();
    void KillEnemy2();

    bool Started() const { return _started; }

private:
    pf::Routine EndOfExecution(pf::Ref<Player> player, pf::Ref<Enemy> enemy, pf::Ref<Enemy> enem2);
    void Zoom(bool zoomIn);  // the camera filming this double
    void Fire(const pf::Ref<pf::ParticleSystem>& flash, const pf::Ref<pf::ParticleSystem>& shell);
    void Kill(const pf::Ref<ComboEnemy>& target);
    pf::Object* Stage() const;  // the double's parent object (the template's root)

    bool _started = false;
};
