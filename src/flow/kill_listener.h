// Told after every enemy kill the game manager counts (draw points open when their enemies
// are dead). Implemented by later folders' behaviours; main thread only.
#pragma once

class KillListener {
public:
    virtual ~KillListener() = default;
    virtual void CheckIfEnemiesDead() = 0;
};
