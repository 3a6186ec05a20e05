/*
 * Decides once, at start, whether the missions button is shown and whether its marker is, from the
 * overall level and a stored flag.
 */
#include "flow/mission_tutorial_manager.h"

#include "flow/game_manager.h"
#include "framework/level_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/store/player_prefs.h"

void MissionTutorialManager::Start() {
    Tarsel::LevelManager::EnsureLoaded();
    const LevelData* data = levelData.get();
    // Without a catalogue the limit is 0, so the button is not held back.
    const int hideUntil = data ? data->HideMissionsUntilLevel : 0;
    // With a limit of 5, level 4 hides the button and level 5 shows it.
    if (Tarsel::LevelManager::OverallLevel() < hideUntil) {
        if (pf::Object* b = missionsButton.get()) b->set_active(false);
        return;
    }
    if (pf::Object* b = missionsButton.get()) b->set_active(true);
    const bool mission = GameManager::instance && GameManager::instance->LevelIsMission;
    // During a mission the marker is left as it was authored.
    if (pf::Object* a = alertIcon.get())
        if (!mission) a->set_active(pf::PlayerPrefs::get_int("MissionTutorialShown", 0) == 0);
}

namespace {
const pf::ComponentRegistrar<MissionTutorialManager> mission_tutorial_manager_type(
    "MissionTutorialManager", [](pf::TypeBuilder<MissionTutorialManager>& t) {
        t.field("levelData", &MissionTutorialManager::levelData)
            .field("missionsButton", &MissionTutorialManager::missionsButton)
            .field("alertIcon", &MissionTutorialManager::alertIcon);
    });
}  // namespace
