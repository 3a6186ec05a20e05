/*
 * Runs a first-person gun from the scene's start to its last shot. Init waits for the arms'
 * animator to move, then sets up ammunition, sight and timers, and IntroDelay opens the CanShoot
 * gate. After that Tick turns drags into yaw and pitch, advances the fire and burst timers and, on
 * a trigger, calls Shoot directly or through Burst. Shoot spends the round and starts the effects
 * before HitTest finds what was struck; an empty magazine leads on to Reload. CanShoot is the gate
 * shared by the intro, the reload and the final shot.
 */
#include "player/fps_player.h"

#include <algorithm>

#include "camera/camera_shaker.h"
#include "camera/fps_camera.h"
#include "enemies/enemy_head.h"
#include "enemies/hostage.h"
#include "enemies/shootout_enemy.h"
#include "enemies/shootout_enemy_villain.h"
#include "flow/equipped_gun.h"
#include "flow/game_manager.h"
#include "flow/power_up_counts.h"
#include "level_objects/apply_force_on_shot.h"
#include "level_objects/explosive_barrel.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/fx/floating_text_service.h"
#include "platform/fx/fracture_piece.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/particle_system.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "player/ammo_display.h"
#include "player/crosshair.h"
#include "player/final_bullet.h"
#include "services/haptic_player.h"
#include "services/sfx_manager.h"

namespace {
// Null without a GameManager or once its radial is gone, so callers test the result and fetch it
// again after a wait.
pf::ui::Image* radial() {
    return GameManager::instance ? GameManager::instance->reloadRadialUI.get() : nullptr;
}
}  // namespace

// ---- Start-up ----------------------------------------------------------------------------------

void FPSPlayer::Start() {
    StartUp();
}

void FPSPlayer::StartUp() {
    _anim = object().get_component_in_children<pf::Animator>(true);
    // A villain in the scene makes this a choice shootout: the arms wait, holstered, for the
    // weapon choice while the view closes in.
    if (object().world().find_object_of_type<ShootoutEnemyVillain>()) {
        // Speed 0 is also the signal that holds Init back; UnholsterWeapon raises it to 1.
        if (auto* a = _anim.get()) a->set_speed(0);
        if (auto* c = cam.get())
            if (auto* fpsCam = c->get_component<FPSCamera>())
                fpsCam->StartChoiceTween(choiceCamFOV, FOVTweenSpeed, _anim);
        if (GameManager::instance) GameManager::instance->ShowShootoutChoices();
    }
    // Started last, so that Init's first look at the animator already sees the speed of 0 set
    // above.
    start_routine(Init());
}

// Without a villain the holster wait is passed at once, unless the animator already stands at
// speed 0. A missing animator does not hold it up either.
pf::Routine FPSPlayer::Init() {
    while (_anim.get() && _anim->speed == 0) co_await pf::NextFrame{};
    // No wait follows in this routine, so Tick cannot run between this line and the set-up below.
    _initialized = true;
    const float dpi = pf::Input::dpi() > 0 ? pf::Input::dpi() : 160.0f;
    // A drag of the same length on the glass turns the view alike on different screens: at
    // rotationSpeed 1, 160 dpi gives 6.25 per pixel and 320 dpi gives 3.125.
    _rotSpeed = rotationSpeed / dpi * 1000.0f;
    if (auto* c = cam.get()) _cameraShaker = c->get_component<CameraShaker>();
    // Each cash power-up held makes one shot a money shot.
    const auto* held = object().world().find_object_of_type<PowerUpCounts>();
    _moneyShots = held ? std::max(0, held->GetPowerUpCount(PowerUpType::CASH)) : 0;
    // A rate of 4 leaves 0.25 s between shots. A rate of 0 must not divide, so it becomes a delay
    // too long to wait out.
    _fireDelay = gunFireRate > 0 ? 1.0f / gunFireRate : 1e9f;
    // Both timers start full, so the first trigger after the intro fires without a further wait.
    _fireTimer = _fireDelay;
    _burstTimer = burstDelay;
    GameManager* gm = GameManager::instance;
    const EquippedGunSource* shop = object().world().find_object_of_type<EquippedGunSource>();
    // A sniper gets neither crosshair nor magazine here; its _ammo keeps the value it had before.
    if (weaponType != WeaponType::SNIPER) {
        if (gm)
            if (pf::Object* o = gm->Crosshair.get()) {
                o->set_active(true);
                _crosshair = o->get_component<Crosshair>();
            }
        // A capacity set earlier is kept. Otherwise it is at least 1, because a reload starts from
        // a shot and an empty first magazine could never be fired.
        if (_ammoCapacity == 0)
            _ammoCapacity = std::max(1, shop ? shop->GetGunAmmo() : int(magazineSize));
        _ammo = _ammoCapacity;
    }
    if (gm)
        if (pf::Object* o = gm->AmmoDisplay.get()) {
            o->set_active(true);
            _ammoDisplay = o->get_component<AmmoDisplay>();
            if (auto* d = _ammoDisplay.get())
                d->SetStartingAmmo(_ammo, bulletIcon, weaponType == WeaponType::SNIPER);
        }
    for (ShootoutEnemy* e : object().world().find_objects_of_type<ShootoutEnemy>(true))
        e->Player.reset(this);
    // The scope and the silencer fitted in the gun shop; a sniper brings its own sight.
    _scopeID = 0;
    _usingSilencer = false;
    if (weaponType != WeaponType::SNIPER && shop) {
        _scopeID = shop->EquippedScope();
        // Level 0 means no scope and level n uses entry n - 1. The three lists are checked
        // separately because their authored lengths may differ; a view angle of 0 or less leaves
        // the camera's own.
        if (_scopeID > 0) {
            const size_t i = size_t(_scopeID - 1);
            if (i < scopes.size())
                if (pf::Object* o = scopes[i].get()) o->set_active(true);
            if (i < scopeRenderMeshes.size())
                if (pf::Object* o = scopeRenderMeshes[i].get()) o->set_active(true);
            if (i < scopeFOVs.size() && scopeFOVs[i] > 0)
                if (pf::Object* c = cam.get())
                    if (auto* f = c->get_component<FPSCamera>()) f->FOV = scopeFOVs[i];
        }
        _usingSilencer = shop->EquippedSilencer();
        if (_usingSilencer)
            if (pf::Object* o = silencer.get()) o->set_active(true);
    }
    if (auto* texts = pf::fx::FloatingTextService::instance())
        if (auto* c = cam.get()) texts->set_target_camera(c->get_component<pf::Camera>());
    // Started here, so the delay counts from the end of the holster wait and not from the start of
    // the scene.
    start_routine(IntroDelay());
}

pf::Routine FPSPlayer::IntroDelay() {
    co_await pf::WaitSeconds(introDelay);
    CanShoot = true;
}

// Releases the wait at the top of Init; ammunition, sight and intro delay follow from there.
void FPSPlayer::UnholsterWeapon() {
    if (auto* a = _anim.get()) a->set_speed(1);
}

// ---- Per frame ---------------------------------------------------------------------------------

void FPSPlayer::Update() {
    Tick();
}

// Ammunition is not tested here: Shoot turns an empty magazine away itself. Without bursts the
// burst timer just keeps growing from its full start, so it does not hold back single shots.
bool FPSPlayer::ReadyToFire() const {
    return CanShoot && _burstTimer >= burstDelay && _fireTimer >= _fireDelay;
}

void FPSPlayer::Tick() {
    GameManager* gm = GameManager::instance;
    // Aiming, timers and trigger stop together here, so no fire delay runs down while the gun is
    // stopped.
    if (!_initialized || (gm && gm->Finished) || StopShooting) return;
    const float dt = pf::Time::delta_time();
    // The first touch wakes the enemies, once, even while CanShoot is still false, because this
    // stands ahead of the trigger check.
    if (!_enemiesAlerted && pf::Input::pointer_held()) {
        _enemiesAlerted = true;
        if (gm) gm->AlertShootoutEnemies(HPTreshold, HPBarBinkSpeed);
        if (auto* d = _ammoDisplay.get()) d->ChangeHandText();
    }
    // The frame a finger lands is not a drag: its movement is the jump from where it last lifted.
    if (pf::Input::pointer_held() && !pf::Input::pointer_pressed()) {
        _rotX += pf::Input::axis("Mouse X") * _rotSpeed * dt;
        _rotY +=
            dt * (invertVerticalRotation ? 1.0f : -1.0f) * pf::Input::axis("Mouse Y") * _rotSpeed;
    }
    // The stored angles are limited, not just the shown ones. Dragging 10 degrees past a limit of
    // 60 leaves 60, so a drag back turns the view at once.
    _rotX = std::clamp(_rotX, minRotX, maxRotX);
    _rotY = std::clamp(_rotY, minRotY, maxRotY);
    ApplyRotation();
    // The kick fades by 10 degrees per real second, so 3 degrees are gone in about 0.3 s, also in
    // slow motion.
    if (_recoilAngle > 0) _recoilAngle -= 10.0f * pf::Time::unscaled_delta_time();

    if (auto* c = cam.get())
        if (auto* x = _crosshair.get()) {
            const bool onEnemy =
                pf::Physics::raycast(c->transform().position(), c->transform().forward(), 100.0f,
                                     enemyLM, pf::physics::QueryTriggers::Ignore)
                    .has_value();
            x->SetColor(onEnemy ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 0, 1));
        }

    // Counted before the trigger check, so this frame's time is included. With a 0.25 s delay and
    // frames of 0.02 s, a held automatic fires on the 13th frame, at 0.26 s.
    _fireTimer += dt;
    _burstTimer += dt;
    const bool trigger = enableAutoFire ? pf::Input::pointer_held() : pf::Input::pointer_released();
    if (!trigger || !ReadyToFire()) return;
    if (useBurst)
        start_routine(Burst());
    else
        Shoot();
}

// The burst delay counts from the first round, as Tick goes on adding time during the burst.
// CanShoot is read again before each round because a reload or the final shot can close it in
// between. With 3 rounds and a 0.25 s delay, they leave at about 0, 0.25 and 0.5 s.
pf::Routine FPSPlayer::Burst() {
    _burstTimer = 0;
    for (int i = 0; i < burstCount; ++i) {
        if (!CanShoot) co_return;
        Shoot();
        co_await pf::WaitSeconds(_fireDelay);
    }
}

// ---- A shot ------------------------------------------------------------------------------------

void FPSPlayer::Shoot() {
    // Checked before anything else, so an empty gun makes no sound, flash or count.
    if (_ammo <= 0) return;
    _fireTimer = 0;
    --_ammo;
    if (auto* d = _ammoDisplay.get()) d->ShotFired();
    _recoilAngle = gunRecoil;
    if (HapticPlayer::instance) HapticPlayer::instance->PlayShotHaptic();
    if (auto* s = bulletShell.get()) s->play();
    if (auto* a = _anim.get()) a->play_from_start("Fire", 0);
    if (auto* x = _crosshair.get()) x->SetShotCrosshair();
    if (auto* s = _cameraShaker.get()) s->Shake(camShakeDuration, camShakeMagnitude);
    if (GameManager::instance) ++GameManager::instance->ShotsFired;
    if (auto* f = muzzleFlash.get()) f->play();
    // The flag holds for this one round and is read by HitTest; the power-up is spent whether or
    // not the round hits.
    _moneyShot = _moneyShots > 0;
    if (_moneyShot) --_moneyShots;
    if (auto* sfx = SFXManager::instance) {
        if (_usingSilencer)
            sfx->PlaySilencedShotSFX();
        else
            sfx->PlayShotSFX(weaponType);
    }
    HitTest();
    // The hit may have switched this player off; then neither a reload nor the level's end is
    // started from here.
    if (_ammo > 0 || !object().active_in_hierarchy()) return;
    if (weaponType == WeaponType::SNIPER) {
        if (GameManager::instance) GameManager::instance->LevelComplete();
    } else if (!_isReloading) {
        start_routine(Reload());
    }
}

// The tests run from the most specific target to the least: head, body, hostage, barrel, scenery.
// The first match returns, so one round has one kind of effect.
void FPSPlayer::HitTest() {
    pf::Object* c = cam.get();
    if (!c) return;
    const glm::vec3 origin = c->transform().position();
    const glm::vec3 forward = c->transform().forward();
    auto hit = pf::Physics::raycast(origin, forward, 1000.0f);
    if (!hit || !hit->collider) return;
    pf::Object& h = hit->collider->object();
    GameManager* gm = GameManager::instance;

    EnemyHead* head = h.get_component<EnemyHead>();
    // A head without a living enemy counts as no head, and a dead body is dropped below, so a shot
    // at either goes on to the later tests.
    if (head && (!head->enemy.get() || head->enemy->IsDead)) head = nullptr;
    // Limb colliders belong to the enemy above them.
    ShootoutEnemy* body = head ? nullptr : h.get_component_in_parent<ShootoutEnemy>();
    if (body && body->IsDead) body = nullptr;
    if (head || body) {
        if (gm) ++gm->ShotsHit;
        // Body hits take 1 HP, so a body with 1 left dies from this round, as does a head hit. The
        // enemy count is read before the kill, so 1 means the enemy just struck.
        const bool lethal = head || body->HP <= 1;
        if (lethal && gm && !gm->BombPresent && gm->GetRemainingEnemies() <= 1) {
            FinalShot(h, head ? &head->transform() : nullptr, head ? head->enemy.get() : body);
            return;
        }
        if (body) {
            body->SpawnBlood(hit->point);
            if (_moneyShot) body->SpawnMoney();
            body->TakeDamage(forward, 1);
        } else {
            head->KillEnemy(forward, hit->point, true, false, _moneyShot, false);
        }
        return;
    }
    if (Hostage* hostage = h.get_component_in_parent<Hostage>()) {
        hostage->HitByPlayer(hit->point);
        return;
    }
    if (ExplosiveBarrel* barrel = h.get_component_in_parent<ExplosiveBarrel>()) {
        if (gm) ++gm->ShotsHit;
        barrel->Explode();
        return;
    }
    // This second ray finds a surface that may carry a mark. Without one the shot ends here, with
    // neither mark nor push.
    auto wall =
        pf::Physics::raycast(origin, forward, 1000.0f, wallLM, pf::physics::QueryTriggers::Ignore);
    if (!wall) return;
    pf::Object* mark = nullptr;
    if (const pf::Template* t = impactMark.get()) {
        pf::InstantiateOptions options;
        // Lifted 1 cm off the surface so that the mark does not flicker against it.
        options.position = wall->point + wall->normal * 0.01f;
        const glm::vec3 n = glm::length(wall->normal) > 0.5f ? wall->normal : -forward;
        // The up vector must not run along the view direction, or the rotation is undefined. On a
        // floor, with normal (0, 1, 0), the Z axis is used instead of Y.
        options.rotation =
            glm::quatLookAt(-n, std::abs(n.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
        mark = pf::instantiate(object().world(), *t, options);
    }
    // One response per object: a fracture piece comes before its own force script, and that before
    // the plain rigid body. The push uses the first ray's hit, not the wall's.
    if (auto* piece = h.get_component<pf::fx::FracturePiece>()) {
        piece->push(forward * destructibleForce, hit->point);
        piece->damage(2147483648.0f);
    } else if (auto* loose = h.get_component<ApplyForceOnShot>()) {
        loose->ApplyForce(forward, hit->point);
    } else if (pf::Rigidbody* rb = hit->rigidbody; rb && !rb->isKinematic) {
        rb->add_force_at_position(forward * destructibleForce, hit->point,
                                  pf::physics::ForceMode::VelocityChange);
    }
    if (mark) mark->transform().set_parent(&h.transform(), true);
}

// The lethal shot on the last enemy: the view hands over to the cinematic bullet, which kills.
void FPSPlayer::FinalShot(pf::Object& hit, pf::Transform* head, ShootoutEnemy* enemy) {
    // Closes the trigger and also ends a burst under way before its next round.
    CanShoot = false;
    if (auto* c = cam.get()) c->set_active(false);
    if (auto* x = _crosshair.get()) x->object().set_active(false);
    if (enemy) enemy->Freeze();
    const pf::Template* t = finalBulletPrefab.get();
    // No cinematic view takes over in this case, so the player's camera is switched on again
    // before the kill.
    if (!t) {
        // Without the cinematic template the kill is dealt at once.
        if (auto* c = cam.get()) c->set_active(true);
        if (head)
            if (auto* eh = hit.get_component<EnemyHead>())
                eh->KillEnemy(transform().forward(), head->position(), true, false, _moneyShot, true);
        if (!head && enemy) enemy->TakeDamage(transform().forward(), 2147483647);
        return;
    }
    // The bullet aims at the head if one was hit, else at the enemy's AimTarget, else at the
    // struck object itself.
    glm::vec3 target = head ? head->position() : hit.transform().position();
    if (!head && enemy)
        if (pf::Object* aim = enemy->AimTarget.get()) target = aim->transform().position();
    pf::InstantiateOptions options;
    options.position = muzzleFlash.get() ? muzzleFlash->transform().position()
                                         : cam.get() ? cam->transform().position()
                                                     : transform().position();
    options.rotation = glm::quat(1, 0, 0, 0);
    if (pf::Object* b = pf::instantiate(object().world(), *t, options))
        if (auto* bullet = b->get_component<FinalBullet>()) bullet->Init(&hit, target);
}

// ---- Reload ------------------------------------------------------------------------------------

pf::Routine FPSPlayer::Reload() {
    // Closed for the whole reload, which also ends a running burst; _isReloading keeps a second
    // reload from starting.
    CanShoot = false;
    _isReloading = true;
    // However the reload ends, the radial indicator is not left half full.
    struct ClearRadial {
        // Runs when the coroutine is destroyed, so also when the routine is dropped in the middle
        // of a wait.
        ~ClearRadial() {
            if (auto* r = radial()) r->fill_amount = 0;
        }
    } clear;
    if (auto* r = radial()) r->object().set_active(true);
    if (auto* a = _anim.get()) a->play_from_start("Reload Out Of Ammo", 0);
    // Speed and length below are read from the animator's current state, so the reload state needs
    // time to become current.
    co_await pf::WaitSeconds(0.1f);
    float maxTime = 1.0f;
    if (auto* a = _anim.get()) {
        const float speed = a->current_state_speed(0);
        const float length = a->current_clip_length(0);
        // A 2 s clip played at speed 1.6 takes 1.25 s. Without a usable length or speed the reload
        // takes the 1 s set above.
        if (length > 0 && speed > 0) maxTime = length / speed;
    }
    float t = 0;
    while (t < maxTime) {
        t += pf::Time::delta_time();
        if (auto* r = radial()) r->fill_amount = std::min(1.0f, t / maxTime);
        co_await pf::NextFrame{};
    }
    // The gate opens and the magazine fills without a wait in between, so no trigger can fall on a
    // ready but empty gun.
    CanShoot = true;
    _isReloading = false;
    _ammo = _ammoCapacity;
    if (auto* d = _ammoDisplay.get()) d->ReloadAmmo(_ammoCapacity);
    if (auto* r = radial()) r->fill_amount = 0;
    _fireTimer = _fireDelay;
}

namespace {
const pf::ComponentRegistrar<FPSPlayer> fps_player_type(
    "FPSPlayer", [](pf::TypeBuilder<FPSPlayer>& t) {
        // The base's table must be there before this type refers to it.
        FPSController::RegisterType();
        t.base<FPSController>()
            .field("scopes", &FPSPlayer::scopes)
            .field("scopeRenderMeshes", &FPSPlayer::scopeRenderMeshes)
            .field("silencer", &FPSPlayer::silencer)
            .field("scopeFOVs", &FPSPlayer::scopeFOVs, pf::between(1, 179))
            .field("bulletIcon", &FPSPlayer::bulletIcon)
            .field("impactMark", &FPSPlayer::impactMark)
            .field("finalBulletPrefab", &FPSPlayer::finalBulletPrefab)
            .field("enableAutoFire", &FPSPlayer::enableAutoFire)
            .field("destructibleForce", &FPSPlayer::destructibleForce)
            .field("gunFireRate", &FPSPlayer::gunFireRate, pf::non_negative())
            .field("useBurst", &FPSPlayer::useBurst)
            .field("burstCount", &FPSPlayer::burstCount, pf::non_negative())
            .field("burstDelay", &FPSPlayer::burstDelay, pf::non_negative())
            .field("bulletShell", &FPSPlayer::bulletShell)
            .field("wallLM", &FPSPlayer::wallLM, pf::layer_mask_field())
            .field("choiceCamFOV", &FPSPlayer::choiceCamFOV)
            .field("FOVTweenSpeed", &FPSPlayer::FOVTweenSpeed)
            .field("magazineSize", &FPSPlayer::magazineSize, pf::non_negative())
            .operation("UnholsterWeapon", &FPSPlayer::UnholsterWeapon);
    });
}  // namespace
