/*
 * Aims at one target and fires blanks at it, each frame that nothing holds it passive. The target
 * is the runner that Enemy::Start looked up, unless ExecutionStarted has named another object.
 * Update replaces Enemy's version without calling it, so the turning here does not wait for a
 * burst.
 */
#include "enemies/combo_enemy.h"

#include "enemies/blank_fire.h"
#include "flow/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/graphics/particle_system.h"
#include "platform/time/time.h"

void ComboEnemy::Awake() {
    _anim.reset(object().get_component<pf::Animator>());
}

void ComboEnemy::Start() {
    // Must come first: it fills _player, which the fallback below reads.
    Enemy::Start();
    // An execution may have named its target before the first frame.
    if (!_target.get())
        if (pf::Component* runner = _player.get()) _target.reset(&runner->object());
}

void ComboEnemy::Update() {
    // Returning here leaves _shootTimer as it is, so a pause resumes the count where it stopped.
    pf::Object* target = _target.get();
    if (!target || !target->active_in_hierarchy() || _minigameInProgress || WaitForExecution)
        return;
    if (auto* a = _anim.get()) a->play("Aim");
    enemies::face_horizontally(transform(), target->transform().position());
    if (enemies::tick_blanks(_shootTimer, gunFireRate, pf::Time::delta_time())) {
        ++_blanksFired;
        if (auto* flash = gunMuzzleFlash.get()) flash->play();
    }
}

void ComboEnemy::ExecutionStarted(pf::Object& target) {
    _target.reset(&target);
    WaitForExecution = false;
}

void ComboEnemy::Die(glm::vec3 dir) {
    // Must precede Enemy::Die, which reports the kill to the same manager and destroys this
    // object.
    if (GameManager* gm = GameManager::instance)
        if (gm->LevelType == ::LevelType::COMBO) gm->AddComboKill();
    Enemy::Die(dir);
}

namespace {
const pf::ComponentRegistrar<ComboEnemy> combo_enemy_type(
    "ComboEnemy", [](pf::TypeBuilder<ComboEnemy>& t) {
        t.base<Enemy>()
            .field("gunFireRate", &ComboEnemy::gunFireRate)
            .field("gunMuzzleFlash", &ComboEnemy::gunMuzzleFlash)
            .field("WaitForExecution", &ComboEnemy::WaitForExecution);
    });
}  // namespace
