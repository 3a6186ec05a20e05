/*
 * Turns the stored CurrentMission into one template: -1 is the mission-select level, a positive
 * number a mission, and 0 the level that the progress counters give. Awake spawns it at once, and
 * a routine tells the game manager a frame later whether it is a tutorial. When no template is
 * found, an error is logged and nothing is spawned.
 */
#include "flow/level_spawner.h"

#include "flow/game_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/store/player_prefs.h"

void LevelSpawner::Awake() {
    if (!levelData) {
        pf::log_error("LevelSpawner has no level catalogue");
        return;
    }
    const LevelData& data = *levelData.get();
    // A missing key reads as 0, which is ordinary level play.
    const int mission = pf::PlayerPrefs::get_int("CurrentMission", 0);
    const pf::Template* level = nullptr;
    bool isTutorial = false;
    if (mission == -1) {
        level = data.missionSelectLevel.get();
    } else if (mission > 0) {
        // Missions are stored from 1, so 3 picks missionLevels[2].
        if (mission <= int(data.missionLevels.size()))
            level = data.missionLevels[size_t(mission - 1)].Prefab.get();
        else
            pf::log_error("stored mission " + std::to_string(mission) + " is not in the catalogue");
    } else if (mission < -1) {
        pf::log_error("stored mission " + std::to_string(mission) + " is not in the catalogue");
    } else {
        auto current = data.GetCurrentLevel();
        level = current.level;
        isTutorial = current.isTutorial;
    }
    // Also catches a catalogue entry whose template reference is empty.
    if (!level) {
        pf::log_error("no level template to spawn");
        return;
    }
    SpawnedLevel = pf::instantiate(object().world(), *level);
    // Can be true only for a level from GetCurrentLevel; missions and mission select leave it
    // false.
    IsTutorial = isTutorial;
    start_routine(TellGameManager(isTutorial));
}

pf::Routine LevelSpawner::TellGameManager(bool isTutorial) {
    // One frame lets the level's objects come into being and the game manager register.
    co_await pf::NextFrame{};
    if (GameManager::instance) GameManager::instance->SetTutorialState(isTutorial);
}

namespace {
const pf::ComponentRegistrar<LevelSpawner> level_spawner_type(
    "LevelSpawner", [](pf::TypeBuilder<LevelSpawner>& t) { t.field("levelData", &LevelSpawner::levelData); });
}  // namespace
