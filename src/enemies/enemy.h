// The enemy of the path-drawing levels: what the runner needs to attack it, the alert icon,
// money spilling out on death and the ragdoll that replaces the body. Positions in metres,
// rates per second. Behaviour; main thread only. The ragdoll and the money it spawns belong
// to the scene and outlive the enemy, whose object is destroyed when it turns into a ragdoll.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "enemies/enemy_movement.h"
#include "enemies/hittable.h"
#include "flow/level_enemy.h"

namespace pf {
class SkinnedMeshRenderer;
namespace render {
class Material;
}
}  // namespace pf

class Enemy : public Hittable, public LevelEnemy {
public:
    // Authored in the level.
    pf::Ref<pf::Object> sunglasses;   // shown or hidden on the ragdoll as on the enemy
    pf::TemplateRef ExecutionPrefab;  // empty: the runner fires a burst instead
    bool DisableVisionCone = false;
    bool ForcePlayExecution = false;
    bool EnableExecutionCamera = false;
    bool EnableFreezeFrameCamera = false;
    bool DisableExecution = false;               // the runner never attacks this enemy
    pf::TemplateRef fixedBloodParticles;         // spawned on every hit
    pf::TemplateRef ragdollPrefab;               // carries EnemyRagdoll
    std::vector<pf::Ref<pf::Object>> moneyObjs;  // hidden at start, shown by EnableMoneyObjs
    bool TriggerMinigame = false;
    pf::Ref<pf::Object> MinigameFX;
    float ExecutionRotationSpeed = 20;  // per second, on a 0-to-1 turn
    pf::TemplateRef moneyPrefab;        // one DroppedItem
    int minMoneyOnDeath = 0;            // inclusive range of dropped items
    int maxMoneyOnDeath = 0;
    pf::Ref<pf::Object> alertIcon;   // may be empty
    pf::Ref<pf::Object> VisionCone;  // found among the children at start

    // The body's material (the renderer's own copy), null without a body renderer.
    pf::render::Material* Mat() const;

    void Start() override;
    void Update() override;
    // The base hit, then a blood effect on every call (also on a dead enemy).
    void TakeDamage(glm::vec3 dir, int dmg) override;
    // Once per enemy: money drops, the ragdoll replaces the body, the kill is reported and the
    // enemy's object is destroyed.
    virtual void Ragdoll(glm::vec3 dir, float multiplier);
    // Shows the alert icon once; `deathZone` is true when a death zone raised the alert.
    virtual void Alert(bool deathZone);
    virtual void Attacked() {}
    // From now on a plain enemy keeps facing the runner.
    void BurstStarted();
    void EnableMoneyObjs();
    void MinigameStarted();
    void SpawnMoney();

    // Read by other subsystems and tests.
    bool RagdollSpawned() const { return _isDead; }
    bool Alerted() const { return _alerted; }
    bool MinigameInProgress() const { return _minigameInProgress; }
    bool BurstInProgress() const { return _burstInProgress; }
    pf::SkinnedMeshRenderer* BodyRenderer() const { return _smr.get(); }

protected:
    void Die(glm::vec3 dir) override;

    pf::Ref<pf::SkinnedMeshRenderer> _smr;
    pf::Ref<pf::Component> _player;  // the runner
    bool _isDead = false;       // the ragdoll has been spawned
    bool _alerted = false;
    bool _minigameInProgress = false;
    bool _burstInProgress = false;
};
