// Shootout enemies and their spawners as the level flow reaches them: counted when the level
// starts, woken when the shootout begins. Implemented by ShootoutEnemy and
// ShootoutEnemySpawner; found with World::find_objects_of_type. Main thread only.
#pragma once

class ShootoutEnemyLink {
public:
    virtual ~ShootoutEnemyLink() = default;
    // Enters combat: aims at the first-person player and fires.
    virtual void Activate() = 0;
};

class ShootoutSpawnerLink {
public:
    virtual ~ShootoutSpawnerLink() = default;
    // How many enemies the spawner will bring in (counted in the level's enemy total).
    virtual int EnemiesToSpawnCount() const = 0;
    virtual void StartSpawning() = 0;
};
