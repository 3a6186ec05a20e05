/*
 * Base behaviour of enemies, from setup to death. Start looks up the runner and the renderer that
 * later steps use, and Update turns the enemy to the runner once a burst has begun. Damage goes
 * through Hittable first and then spawns blood. Die leads to Ragdoll, which drops money, hands the
 * enemy's look to a ragdoll, reports the kill and destroys the object; _isDead lets that sequence
 * run once.
 */
#include "enemies/enemy.h"

#include <algorithm>
#include <cmath>

#include "enemies/enemy_ragdoll.h"
#include "flow/game_manager.h"
#include "flow/runner_link.h"
#include "level_objects/dropped_item.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/log/log.h"
#if __has_include("enemies/vision_cone.h")
#include "enemies/vision_cone.h"
// Start looks for the cone only when its header exists, so this file also builds without it.
#define PS_HAS_VISION_CONE 1
#endif
#if __has_include("enemies/stationary_enemy.h")
#include "enemies/stationary_enemy.h"
#define PS_HAS_STATIONARY_ENEMY 1
#endif

// Null until Start has found the skinned renderer, and afterwards if there is none.
pf::render::Material* Enemy::Mat() const {
    auto* smr = _smr.get();
    return smr ? smr->material() : nullptr;
}

void Enemy::Start() {
    Hittable::Start();
    RunnerLink* runner = object().world().find_object_of_type<RunnerLink>();
    // With no runner in the world the reference stays empty, and Update then leaves the enemy's
    // facing alone.
    _player.reset(runner ? &runner->RunnerBehaviour() : nullptr);
    _smr = object().get_component_in_children<pf::SkinnedMeshRenderer>(true);
#ifdef PS_HAS_VISION_CONE
    // The :: is needed because the member VisionCone hides the type of the same name inside this
    // class.
    if (auto* cone = object().get_component_in_children<::VisionCone>(true))
        VisionCone = &cone->object();
#endif
    if (TriggerMinigame)
        if (auto* fx = MinigameFX.get()) fx->set_active(true);
#ifdef PS_HAS_STATIONARY_ENEMY
    // Counts as alerted from the start, so Alert returns early and does not show the icon.
    if (object().get_component<StationaryEnemy>()) _alerted = true;
#endif
    // Hidden until EnableMoneyObjs is called. These are objects already placed, separate from the
    // money SpawnMoney creates.
    for (auto& m : moneyObjs)
        if (auto* o = m.get()) o->set_active(false);
}

void Enemy::Update() {
    if (!_burstInProgress) return;
    auto* player = _player.get();
    if (!player) return;
    glm::vec3 to = player->transform().position() - transform().position();
    to.y = 0;
    // Compares a squared length, so the limit is 0.00001 m. Normalising a zero vector would put
    // NaNs into the rotation when the runner is straight above or below.
    if (glm::dot(to, to) < 1e-10f) return;
    transform().set_forward(glm::normalize(to));
}

void Enemy::TakeDamage(glm::vec3 dir, int dmg) {
    // This call may lead to Die and so to destroy(). The lines below still use object() and
    // transform(), so they depend on the object not being freed at once.
    Hittable::TakeDamage(dir, dmg);
    // Blood on every hit, also on an enemy that was already dead or has just died.
    if (!fixedBloodParticles) {
        pf::log_warning("enemy '" + object().name() + "' has no fixedBloodParticles template");
        return;
    }
    pf::InstantiateOptions options;
    options.position = transform().position() + glm::vec3(0, 1.3f, 0);
    options.rotation = transform().rotation();
    pf::instantiate(object().world(), *fixedBloodParticles.get(), options);
}

void Enemy::Die(glm::vec3 dir) {
    Hittable::Die(dir);
    Ragdoll(dir, 1);
}

void Enemy::Ragdoll(glm::vec3 dir, float multiplier) {
    // Keeps a second hit, or a direct call after Die, from paying out money and counting the kill
    // again.
    if (_isDead) return;
    SpawnMoney();
    _isDead = true;
    if (ragdollPrefab) {
        pf::InstantiateOptions options;
        options.position = transform().position();
        options.rotation = transform().rotation();
        pf::Object* made = pf::instantiate(object().world(), *ragdollPrefab.get(), options);
        EnemyRagdoll* ragdoll = made ? made->get_component<EnemyRagdoll>() : nullptr;
        if (ragdoll) {
            std::shared_ptr<pf::render::Mesh> mesh;
            // The mesh is shared, but the material is copied, so a change to the ragdoll's
            // material does not touch the enemy's. Without a renderer both stay null and are
            // passed on like that.
            std::shared_ptr<pf::render::Material> mat;
            if (auto* smr = _smr.get()) {
                smr->draw_mesh();  // makes the authored primitive if it has not been drawn yet
                mesh = smr->sharedMesh;
                if (const pf::render::Material* m = smr->material())
                    mat = std::make_shared<pf::render::Material>(*m);
            }
            const pf::Object* glasses = sunglasses.get();
            // The direction is flattened but not normalised again: (0.6, 0.8, 0) arrives as (0.6,
            // 0, 0), so a steep hit gives a shorter vector. The glasses count by their own active
            // flag, whatever their parents' state.
            ragdoll->Init({dir.x, 0, dir.z}, mesh, mat, glasses && glasses->active_self(),
                          multiplier);
        } else {
            pf::log_warning("ragdoll template '" + ragdollPrefab.name + "' of enemy '" +
                            object().name() + "' has no EnemyRagdoll");
        }
    } else {
        pf::log_warning("enemy '" + object().name() + "' has no ragdollPrefab template");
    }
    // Reached also when the ragdoll template is absent or unsuitable: those cases only warn, so
    // the kill still counts and the enemy still goes.
    if (GameManager::instance) GameManager::instance->EnemyKilled();
    object().world().destroy(&object());
}

void Enemy::Alert(bool) {
    // Without an icon _alerted stays false, so an icon assigned later can still be shown. The
    // argument is ignored here.
    if (_alerted || !alertIcon) return;
    _alerted = true;
    alertIcon->set_active(true);
}

void Enemy::BurstStarted() {
    _burstInProgress = true;
}

void Enemy::EnableMoneyObjs() {
    for (auto& m : moneyObjs)
        if (auto* o = m.get()) o->set_active(true);
}

// Only sets the flag and hides the effect that Start showed; subclasses act on the flag, as
// ComboEnemy does by ceasing to aim and fire.
void Enemy::MinigameStarted() {
    _minigameInProgress = true;
    if (auto* fx = MinigameFX.get()) fx->set_active(false);
}

void Enemy::SpawnMoney() {
    // Sorting the pair lets swapped limits work: 5 and 2 are treated as 2 to 5.
    const int lo = std::min(minMoneyOnDeath, maxMoneyOnDeath);
    const int hi = std::max(minMoneyOnDeath, maxMoneyOnDeath);
    // The bound passed is hi + 1 so that hi itself can be drawn: for 2 to 5 the call is range(2,
    // 6). Equal limits give that number without a random draw.
    const int count = hi > lo ? pf::Random::range(lo, hi + 1) : lo;
    if (count <= 0) return;
    if (!moneyPrefab) {
        pf::log_warning("enemy '" + object().name() +
                        "' drops money but has no moneyPrefab template");
        return;
    }
    pf::InstantiateOptions options;
    options.position = transform().position();
    options.rotation = glm::quat(1, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        pf::Object* item = pf::instantiate(object().world(), *moneyPrefab.get(), options);
        if (!item) continue;
        if (auto* dropped = item->get_component<DroppedItem>()) dropped->Init(glm::vec3(0));
    }
}

namespace {
const pf::ComponentRegistrar<Enemy> enemy_type("Enemy", [](pf::TypeBuilder<Enemy>& t) {
    // Called here so that base<Hittable>() does not depend on the order in which static objects of
    // different source files are constructed.
    Hittable::RegisterType();
    t.base<Hittable>()
        .field("sunglasses", &Enemy::sunglasses)
        .field("ExecutionPrefab", &Enemy::ExecutionPrefab)
        .field("DisableVisionCone", &Enemy::DisableVisionCone)
        .field("ForcePlayExecution", &Enemy::ForcePlayExecution)
        .field("EnableExecutionCamera", &Enemy::EnableExecutionCamera)
        .field("EnableFreezeFrameCamera", &Enemy::EnableFreezeFrameCamera)
        .field("DisableExecution", &Enemy::DisableExecution)
        .field("fixedBloodParticles", &Enemy::fixedBloodParticles)
        .field("ragdollPrefab", &Enemy::ragdollPrefab)
        .field("moneyObjs", &Enemy::moneyObjs)
        .field("TriggerMinigame", &Enemy::TriggerMinigame)
        .field("MinigameFX", &Enemy::MinigameFX)
        .field("ExecutionRotationSpeed", &Enemy::ExecutionRotationSpeed)
        .field("moneyPrefab", &Enemy::moneyPrefab)
        .field("minMoneyOnDeath", &Enemy::minMoneyOnDeath, pf::non_negative())
        .field("maxMoneyOnDeath", &Enemy::maxMoneyOnDeath, pf::non_negative())
        .field("alertIcon", &Enemy::alertIcon)
        .field("VisionCone", &Enemy::VisionCone)
        .operation("BurstStarted", &Enemy::BurstStarted)
        .operation("EnableMoneyObjs", &Enemy::EnableMoneyObjs)
        .operation("MinigameStarted", &Enemy::MinigameStarted)
        .operation("SpawnMoney", &Enemy::SpawnMoney)
        .operation("Attacked", &Enemy::Attacked);
});
const pf::EnumRegistrar<EnemyMovement> movement_type({{"STATIONARY", 0},
                                                      {"WALKING", 1},
                                                      {"RUNNING", 2}});
}  // namespace
