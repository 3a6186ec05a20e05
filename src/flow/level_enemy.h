// Marks the enemies a level counts towards its kills, so the level flow can count them
// without the enemies' folder. Implemented by the enemy base; main thread only.
#pragma once

class LevelEnemy {
public:
    virtual ~LevelEnemy() = default;
};
