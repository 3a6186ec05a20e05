// On the start screen's full-screen button: the first touch in PreGame starts play.
// Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"

class GameStarter : public pf::Behaviour {
public:
    void StartGame();
};
