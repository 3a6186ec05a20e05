// Destroys its object a number of seconds of game time after it was made (effects, marks,
// spent ragdolls). Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"

class TimedDestroy : public pf::Behaviour {
public:
    float delay = 1;  // seconds; 0 or less: at the end of the first frame
    void Start() override;

private:
    pf::Routine Countdown();
};
