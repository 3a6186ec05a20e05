/*
 * Replaces the base enemy's gun fight with a charge. Activate starts a routine that draws the
 * blade and sets _shooting once the clip has had time to finish. Update does not call the base
 * one; it turns the enemy from the alert on, but runs and strikes only after that flag is set.
 * Attack deals no damage itself: the clip's hit frame calls ApplyDamage.
 */
#include "enemies/shootout_melee_enemy.h"

#include "flow/game_manager.h"
#include "flow/shootout_player_link.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

void ShootoutMeleeEnemy::Start() {
    ShootoutEnemy::Start();
    _isMelee = true;
}

void ShootoutMeleeEnemy::Activate() {
    // A second alert (a waypoint stop after the first) does not draw the blade again.
    if (_active || IsDead) return;
    start_routine(DrawAndCharge());
}

pf::Routine ShootoutMeleeEnemy::DrawAndCharge() {
    _active = true;
    if (auto* a = _anim.get()) {
        a->set_speed(1);
        a->play("Draw Katana");
    }
    Player.reset();
    FindPlayer();
    co_await pf::WaitSeconds(0.1f);
    float drawTime = 0;
    if (auto* a = _anim.get()) {
        // Playing time is clip length over speed: a 1.5 second clip at state speed 1.5 and
        // animator speed 1 takes 1 second. A rate of zero or less gives no wait instead of a
        // division by zero.
        const float rate = a->current_state_speed() * a->speed;
        drawTime = rate > 0 ? a->current_clip_length() / rate : 0;
    }
    co_await pf::WaitSeconds(drawTime);
    // It may have been killed during the draw, and a dead enemy must not start running.
    if (IsDead) co_return;
    _shooting = true;
    if (auto* a = _anim.get()) a->play("Run");
}

void ShootoutMeleeEnemy::Update() {
    if (!_active || IsDead) return;
    bool aimed = true;
    TurnTowardsPlayer(aimed);  // it turns while it runs; no aiming test for a blade
    if (!_shooting) return;
    ShootoutPlayerLink* player = FindPlayer();
    if (!player) return;
    glm::vec3 to = player->ControllerBehaviour().transform().position() - transform().position();
    if (glm::length(to) > attackRange) {
        if (!_isMoving)
            if (auto* a = _anim.get()) a->play("Run");
        _isMoving = true;
        // Steps follow its own facing, so the path bends as it turns.
        if (_canMove)
            transform().set_position(transform().position() +
                                     transform().forward() * movementSpeed * pf::Time::delta_time());
        return;
    }
    _isMoving = false;
    // Counts down only within reach. Starting from 0, the first blow falls on arrival; if the
    // player steps away with 0.5 left, that 0.5 still has to pass after contact is regained.
    _attackTimer -= pf::Time::delta_time();
    if (_attackTimer <= 0) Attack();
}

void ShootoutMeleeEnemy::Attack() {
    _attackTimer = attackDelay;
    ++_attacks;
    if (auto* a = _anim.get()) {
        a->set_apply_root_motion(false);
        a->play_from_start(_animAux ? "Attack 2" : "Attack 1");
    }
    _animAux = !_animAux;
}

void ShootoutMeleeEnemy::ApplyDamage() {
    // Stops a blow whose clip began before death.
    if (IsDead) return;
    if (GameManager::instance) GameManager::instance->ReduceShootoutTimer(attackDamage);
}

namespace {
const pf::ComponentRegistrar<ShootoutMeleeEnemy> melee_type(
    "ShootoutMeleeEnemy", [](pf::TypeBuilder<ShootoutMeleeEnemy>& t) {
        t.base<ShootoutEnemy>()
            .field("attackDamage", &ShootoutMeleeEnemy::attackDamage, pf::non_negative())
            .field("attackRange", &ShootoutMeleeEnemy::attackRange, pf::non_negative())
            .field("attackDelay", &ShootoutMeleeEnemy::attackDelay, pf::non_negative())
            .operation("ApplyDamage", &ShootoutMeleeEnemy::ApplyDamage);
    });
}  // namespace
