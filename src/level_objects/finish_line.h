// The exit that is open from the start: the runner crossing it ends the level (the game
// manager decides win or fail). Behaviour; main thread only.
#pragma once

#include "level_objects/end_trigger.h"

class FinishLine : public EndTrigger {
public:
    void Awake() override;
    void OnTriggerEnter(pf::Collider& other) override;
    bool Crossed() const { return _crossed; }

private:
    bool _crossed = false;
};
