// The level lifecycle: one per main scene (static instance). Only what the level spawner
// needs so far; the full lifecycle follows with the first playable levels. Behaviour; main
// thread only.
#pragma once

#include "platform/core/behaviour.h"

class GameManager : public pf::Behaviour {
public:
    static GameManager* instance;
    void Awake() override;
    void OnDestroy() override;
    void SetTutorialState(bool isTutorial);
    bool IsTutorial = false;
    bool TutorialStateSet = false;
};
