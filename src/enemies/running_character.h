// A character that runs off in a given direction and is removed after a delay: the boss of a
// boss level, once its opening scene is over. Metres per second, seconds of game time.
// Behaviour on the character's root (with an Animator that has the bool "Run"); main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class RunningCharacter : public pf::Behaviour {
public:
    // Authored.
    float runningSpeed = 5;  // metres per second for a unit direction
    float destroyDelay = 2;  // seconds from the start of the run to removal

    // Runs along `dir` (its length scales the speed) and is removed after destroyDelay.
    void StartRunning(glm::vec3 dir);
    void Update() override;

    bool IsRunning() const { return _isRunning; }
    float Timer() const { return _timer; }

private:
    glm::vec3 _dir{0};
    bool _isRunning = false;
    float _timer = 0;
};
