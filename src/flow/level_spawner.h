// In the main scene: plays exactly one level, mission or mission-select level per scene load,
// chosen from the progress store. Behaviour; main thread only.
#pragma once

#include "flow/level_data.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"

class LevelSpawner : public pf::Behaviour {
public:
    pf::AssetRef<LevelData> levelData;

    void Awake() override;

    pf::Ref<pf::Object> SpawnedLevel;  // the instantiated level root (empty if none)
    bool IsTutorial = false;

private:
    pf::Routine TellGameManager(bool isTutorial);
};
