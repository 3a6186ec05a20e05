// The boss execution at the start of a boss level: the runner is busy from the level's start;
// once the game state is Game it stops him, sets full time speed, puts the camera in its moving
// view and starts the ExecutionBoss among its children, which frees the runner when its scene
// ends. Behaviour on
// the object holding the boss scene; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

class ExecutionBoss;
class Player;

class LevelStartExecution : public pf::Behaviour {
public:
    void Awake() override;

    Player* FoundPlayer() const { return _player.get(); }
    ExecutionBoss* FoundBoss() const { return _executionBoss.get(); }
    bool Started() const { return _started; }

private:
    pf::Routine WaitForGame();

    pf::Ref<Player> _player;
    pf::Ref<ExecutionBoss> _executionBoss;
    bool _started = false;
};
