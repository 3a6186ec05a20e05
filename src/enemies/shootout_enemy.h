// The enemy of first-person shootouts: idles until the shootout begins, walks its waypoints,
// then turns to the first-person player and fires blanks (the danger to the hero is the
// shootout timer); a hit flashes it white and staggers it; it dies into a ragdoll of its own
// limbs, by electrocution or by fire. Metres, seconds of game time, shots per second.
// Behaviour on the enemy template's root; main thread only. Effects it makes belong to the
// scene; the dropped gun is detached and stays in the level.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "enemies/hittable.h"
#include "flow/level_enemy.h"
#include "flow/shootout_enemy_link.h"
#include "level_objects/blast_target.h"
#include "platform/content/content_value.h"
#include "platform/render/material.h"
#include "platform/routine/routine.h"

namespace pf {
class Animator;
class Collider;
class ParticleSystem;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace pf

class ShootoutEnemySpawner;
class ShootoutPlayerLink;

class ShootoutEnemy : public Hittable,
                      public LevelEnemy,
                      public ShootoutEnemyLink,
                      public BlastTarget {
public:
    // Authored on the enemy template.
    float movementSpeed = 3;  // along waypoints
    float rotationSpeed = 5;  // fraction of the turn per second
    bool crouchOnInput = false;
    float maxAnimDelay = 0.5f;
    pf::Ref<pf::Object> waypoint;  // may be empty: a single point to run to
    float minWaypointDelay = 0;
    float maxWaypointDelay = 0;
    pf::Ref<pf::ParticleSystem> muzzleFlash;
    bool usesPistol = false;
    float weaponFireRate = 1;
    float flashDuration = 0.08f;
    pf::AssetRef<pf::render::Material> whiteMat;
    pf::TemplateRef fixedBloodParticles;
    pf::Ref<pf::Object> sunglasses;
    pf::Ref<pf::Object> AimTarget;  // where the final bullet flies to
    std::string HeadshotText = "HEADSHOT";
    pf::TemplateRef moneyPrefab;
    pf::TemplateRef electricFX;
    pf::TemplateRef flameFX;
    float force = 0;                    // ragdoll push on death; 0: none
    pf::Ref<pf::Rigidbody> forcePoint;  // the limb pushed
    float destructibleDamage = 3;
    float customGravity = -20;
    pf::Ref<pf::Object> bloodParticles;  // shown when it ragdolls
    pf::Ref<pf::Rigidbody> gun;          // may be empty; dropped on death
    float gunForce = 3;

    // The target; set by the first-person player, by Activate or on first need.
    pf::Ref<pf::Component> Player;

    void Awake() override;
    // Full hit points, raised by the carried gun's bonus (EquippedGunSource) unless this is a
    // sniper target; then the single waypoint's walk, for enemies that have one.
    void Start() override;
    void Update() override;
    void TakeDamage(glm::vec3 dir, int dmg) override;
    void Activate() override;
    virtual void Freeze();

    void SpawnBlood(glm::vec3 point);
    void SpawnMoney();
    void ApplyLightning();
    void ApplyFlame();
    void Explode(glm::vec3 dir) override;
    void ActivateRagdollInterpolation();
    void SetWaypoints(pf::Transform* waypointParent);
    void PlayAnim(std::string animationName, ShootoutEnemySpawner* spawner);

    // Animation events of the enemy's authored clips.
    void AnimComplete();
    void PlayDoorKickSFX();
    void PlayLiftGateSFX();
    void BreakGlass();
    void StartSlide() {}
    void StopMoving() { _canMove = false; }
    void StartMoving() { _canMove = true; }

    // Read by tests and the autoplay.
    bool Shooting() const { return _shooting; }
    int ShotsTaken() const { return _shotsTaken; }  // blanks fired at the hero
    int HitReactions() const { return _hitReactions; }
    bool AnimAux() const { return _animAux; }
    bool IsMelee() const { return _isMelee; }
    bool IsMoving() const { return _isMoving; }

protected:
    void Die(glm::vec3 dir) override;
    ShootoutPlayerLink* FindPlayer();
    void TurnTowardsPlayer(bool& aimed);
    void Ragdoll(glm::vec3 v);
    void DropGun();
    void ApplyLevelLooks();

    pf::Routine RandomAnimationOffset();
    pf::Routine Walk(pf::Ref<pf::Object> parent, bool single);
    pf::Routine WhiteFlash();
    pf::Routine SettleAfterEntrance();

    pf::Ref<pf::Collider> _col;
    pf::Ref<pf::Collider> _gunCol;
    std::vector<pf::Ref<pf::Rigidbody>> _rbs;
    pf::Ref<pf::SkinnedMeshRenderer> _renderer;
    std::shared_ptr<pf::render::Material> _originalMat;
    pf::Ref<pf::Animator> _anim;
    bool _animAux = false;
    bool _shooting = false;
    bool _canMove = true;
    float _weaponDelay = 1;
    float _weaponTimer = 0;
    bool _isBoss = false;
    pf::Ref<ShootoutEnemySpawner> _spawner;
    bool _isMoving = false;
    bool _isMelee = false;  // a sword fighter: its blows, not its gun, threaten the hero
    bool _killReported = false;
    int _shotsTaken = 0;
    int _hitReactions = 0;
};
