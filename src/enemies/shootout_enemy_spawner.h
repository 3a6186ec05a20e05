// Brings shootout enemies into the level one after the other once the shootout begins: each
// runs along the spawner's children or bursts in through an entrance animation, and the next
// comes when it dies. Seconds of game time. Behaviour; main thread only. The enemies it makes
// belong to the scene.
#pragma once

#include <string>

#include "flow/shootout_enemy_link.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

class ShootoutEnemy;

class ShootoutEnemySpawner : public pf::Behaviour, public ShootoutSpawnerLink {
public:
    pf::TemplateRef enemyPrefab;  // carries a ShootoutEnemy
    int EnemiesToSpawn = 1;
    float spawnDelay = 0;
    pf::Ref<ShootoutEnemy> pairedEnemy;      // may be empty: spawning waits for its death
    pf::Ref<pf::Object> door;                // may be empty; its animation plays on entrance
    pf::Ref<pf::Object> enemyPosBeforeAnim;  // may be empty: the enemies run the path instead
    std::string animationName;               // the entrance animation state

    int EnemiesToSpawnCount() const override { return EnemiesToSpawn; }
    void StartSpawning() override;

    // Read by tests.
    int Spawned() const { return _spawned; }
    ShootoutEnemy* Current() const { return _current.get(); }

private:
    pf::Routine Spawning();

    bool _started = false;
    int _spawned = 0;
    pf::Ref<ShootoutEnemy> _current;
};
