// The base of every first-person shootout player: aiming limits, the intro delay before the
// first shot, the fall into a ragdoll when the shootout timer runs out and the run to the bomb.
// Degrees, metres, seconds of game time. Behaviour on the root of a first-person player
// template; main thread only. The ragdoll it makes belongs to the scene.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "flow/shootout_player_link.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"
#include "services/weapon_type.h"

namespace pf {
class Animator;
class ParticleSystem;
}  // namespace pf

class AmmoDisplay;
class CameraShaker;
class Crosshair;

class FPSController : public pf::Behaviour, public ShootoutPlayerLink {
public:
    // Authored on the template.
    WeaponType weaponType = WeaponType::PISTOL;
    float runningSpeed = 4;
    float distanceToBomb = 1.5f;
    pf::Ref<pf::Object> cam;            // shots leave from here along its forward direction
    pf::Ref<pf::Object> arms;           // pitched with the camera
    float rotationSpeed = 1;            // before scaling by the screen's dots per inch
    float minRotX = -60, maxRotX = 60;  // body yaw
    float minRotY = -30, maxRotY = 30;  // arm pitch
    bool invertVerticalRotation = false;
    float introDelay = 0.3f;
    float HPTreshold = 25;  // percent of the timer at which it warns
    float HPBarBinkSpeed = 8;
    pf::TemplateRef ragdollPrefab;  // carries FPSPlayerRagdoll
    uint32_t enemyLM = 0;           // layers that turn the crosshair red
    float gunRecoil = 3;
    float camShakeDuration = 0.1f;
    float camShakeMagnitude = 0.02f;
    pf::Ref<pf::ParticleSystem> muzzleFlash;
    bool CanShoot = false;
    bool StopShooting = false;

    virtual void SetStartingRotation(glm::vec2 rot) override;
    void Ragdoll() override;
    void MoveTowardsBomb(pf::Component* bomb) override;
    pf::Behaviour& ControllerBehaviour() override { return *this; }
    // Registers the reflection table of FPSController (once); subclasses call it first.
    static void RegisterType();
    glm::vec3 EyePosition() const override;

    // Read by tests and the autoplay.
    float Yaw() const { return _rotX; }
    float Pitch() const { return _rotY; }
    float RotSpeed() const { return _rotSpeed; }  // degrees per pixel per second of frame time
    int Ammo() const { return _ammo; }
    bool IsReloading() const { return _isReloading; }
    bool EnemiesAlerted() const { return _enemiesAlerted; }

protected:
    // Writes the body's yaw and the arms' pitch (less the recoil kick).
    void ApplyRotation();
    pf::Routine RunToBomb(pf::Ref<pf::Component> bomb);

    pf::Ref<pf::Animator> _anim;
    pf::Ref<Crosshair> _crosshair;
    pf::Ref<CameraShaker> _cameraShaker;
    float _rotSpeed = 0;
    float _rotX = 0;
    float _rotY = 0;
    float _recoilAngle = 0;
    bool _isReloading = false;
    bool _enemiesAlerted = false;
    bool _isTPS = false;
    pf::Ref<AmmoDisplay> _ammoDisplay;
    int _ammo = 0;
};
