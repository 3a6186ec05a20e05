// A text showing the level number: "LEVEL n" (the level being played on the start and fail
// screens, the one just done elsewhere), "MISSION" in a mission, or the bare number on an
// elevator sign. Set once when it starts. Behaviour; main thread only.
#pragma once

#include <string>

#include "platform/core/behaviour.h"

class LevelDisplay : public pf::Behaviour {
public:
    bool isElevator = false;

    void Start() override;

    // The text for the current counters and screen state.
    static std::string Text(bool isElevator);
};
