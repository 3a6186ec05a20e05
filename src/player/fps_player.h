// The ordinary first-person gun: aims by dragging, fires on lifting the finger (or while it is
// held, for automatic weapons), in bursts when authored so, reloads with a radial indicator when
// the magazine is empty. Each shot is one ray from the camera: head hits kill, body hits wound,
// hostages bleed, barrels blow up, walls take impact marks and loose objects are pushed;
// the lethal shot on the last enemy becomes the cinematic final bullet. Degrees, metres, seconds of game time,
// shots per second. Behaviour on the root of a first-person player template; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "player/fps_controller.h"

class ShootoutEnemy;

class FPSPlayer : public FPSController {
public:
    std::vector<pf::Ref<pf::Object>> scopes;             // one per scope level 1, 2, ...
    std::vector<pf::Ref<pf::Object>> scopeRenderMeshes;  // their lenses
    pf::Ref<pf::Object> silencer;
    std::vector<float> scopeFOVs;  // degrees: the camera's view through scope 1, 2, ... (zoom)
    pf::TemplateRef bulletIcon;         // one round in the ammunition widget
    pf::TemplateRef impactMark;         // bullet hole
    pf::TemplateRef finalBulletPrefab;  // the cinematic last bullet (FinalBullet)
    bool enableAutoFire = false;
    float destructibleForce = 5;
    float gunFireRate = 4;
    bool useBurst = false;
    int32_t burstCount = 3;
    float burstDelay = 0.5f;
    pf::Ref<pf::ParticleSystem> bulletShell;
    uint32_t wallLM = 0;
    float choiceCamFOV = 40;
    float FOVTweenSpeed = 2;
    // The magazine of this gun in a scene without a gun shop (the shop's ammunition upgrades
    // decide it otherwise).
    int32_t magazineSize = 6;

    void Start() override;
    void Update() override;
    virtual void StartUp();
    virtual void Tick();
    void Shoot();
    void UnholsterWeapon();

    // Read by tests and the autoplay.
    bool Initialized() const { return _initialized; }
    int AmmoCapacity() const { return _ammoCapacity; }
    float FireDelay() const { return _fireDelay; }
    int ScopeID() const { return _scopeID; }
    bool UsingSilencer() const { return _usingSilencer; }
    bool ReadyToFire() const;  // a trigger now would fire

protected:
    pf::Routine Init();
    pf::Routine IntroDelay();
    pf::Routine Burst();
    pf::Routine Reload();
    void HitTest();
    void FinalShot(pf::Object& hit, pf::Transform* head, ShootoutEnemy* enemy);

    bool _isAiming = false;
    int _ammoCapacity = 0;
    float _fireTimer = 0;
    float _burstTimer = 0;
    float _fireDelay = 0.25f;
    int _scopeID = 0;
    bool _usingSilencer = false;
    int _moneyShots = 0;
    bool _initialized = false;
    bool _moneyShot = false;  // the shot being made drops money
};
