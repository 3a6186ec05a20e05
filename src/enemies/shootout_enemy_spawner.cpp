/*
 * Feeds a level with enemies one at a time through a single routine. The routine waits for the
 * paired enemy to die if there is one, then for a delay, then makes an enemy and sends it in by an
 * entrance animation or along the spawner's children. It watches that enemy until it is dead or
 * gone before making the next. Deaths are noticed by polling IsDead once a frame.
 */
#include "enemies/shootout_enemy_spawner.h"

#include "enemies/shootout_enemy.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"

void ShootoutEnemySpawner::StartSpawning() {
    if (_started) return;  // one spawning routine per spawner
    _started = true;
    start_routine(Spawning());
}

pf::Routine ShootoutEnemySpawner::Spawning() {
    if (pairedEnemy.get())
        while (ShootoutEnemy* paired = pairedEnemy.get()) {
            // The reference is read again each frame, so the wait also ends when it becomes empty.
            if (paired->IsDead) break;
            co_await pf::NextFrame{};
        }
    // Runs once, before the first enemy. With a delay of 2 and three enemies, the second comes as
    // soon as the first is seen dead, not 2 seconds later.
    co_await pf::WaitSeconds(spawnDelay);
    for (int i = 0; i < EnemiesToSpawn; ++i) {
        const pf::Template* t = enemyPrefab.get();
        if (!t) {
            pf::log_warning("spawner '" + object().name() + "' has no enemyPrefab template");
            co_return;
        }
        pf::InstantiateOptions options;
        pf::Object* before = enemyPosBeforeAnim.get();
        // The marker gives only the position; the facing is the spawner's own in both cases.
        options.position = before ? before->transform().position() : transform().position();
        options.rotation = transform().rotation();
        pf::Object* made = pf::instantiate(object().world(), *t, options);
        ShootoutEnemy* enemy = made ? made->get_component<ShootoutEnemy>() : nullptr;
        if (!enemy) {
            pf::log_warning("spawner '" + object().name() + "': template '" + enemyPrefab.name +
                            "' has no ShootoutEnemy");
            // Without the component there is no IsDead to wait on, so the instance is removed and
            // spawning ends without counting it.
            if (made) object().world().destroy(made);
            co_return;
        }
        ++_spawned;
        _current.reset(enemy);
        if (before) {
            enemy->PlayAnim(animationName, this);
            if (pf::Object* d = door.get())
                if (auto* a = d->get_component<pf::Animator>()) a->set_enabled(true);
        } else {
            enemy->SetWaypoints(&transform());
        }
        // One living enemy per spawner at a time: the next comes when this one is down.
        for (;;) {
            ShootoutEnemy* current = _current.get();
            if (!current || current->IsDead) break;
            co_await pf::NextFrame{};
        }
    }
}

namespace {
const pf::ComponentRegistrar<ShootoutEnemySpawner> shootout_enemy_spawner_type(
    "ShootoutEnemySpawner", [](pf::TypeBuilder<ShootoutEnemySpawner>& t) {
        t.field("enemyPrefab", &ShootoutEnemySpawner::enemyPrefab)
            .field("EnemiesToSpawn", &ShootoutEnemySpawner::EnemiesToSpawn, pf::non_negative())
            .field("spawnDelay", &ShootoutEnemySpawner::spawnDelay, pf::non_negative())
            .field("pairedEnemy", &ShootoutEnemySpawner::pairedEnemy)
            .field("door", &ShootoutEnemySpawner::door)
            .field("enemyPosBeforeAnim", &ShootoutEnemySpawner::enemyPosBeforeAnim)
            .field("animationName", &ShootoutEnemySpawner::animationName)
            .operation("StartSpawning", &ShootoutEnemySpawner::StartSpawning);
    });
}  // namespace
