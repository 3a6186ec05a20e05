/*
 * Turns the level counters, the game manager's flags and the current screen state into one string,
 * and writes it to the Text on its own object, if there is one.
 */
#include "flow/level_display.h"

#include "flow/game_manager.h"
#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

using Tarsel::LevelManager;
using Tarsel::State;

std::string LevelDisplay::Text(bool isElevator) {
    LevelManager::EnsureLoaded();
    const GameManager* gm = GameManager::instance;
    // Without a game manager the level counts as a regular one.
    const bool tutorial = gm && gm->InTutorialLevel;
    if (isElevator)
        return std::to_string(tutorial ? LevelManager::CurrentLevel
                                       : LevelManager::CurrentLevel + 1);
    if (gm && gm->LevelIsMission) return "MISSION";
    const State s = Tarsel::StateManager::currentState;
    // 1 where the counters have already moved past the level to be named.
    const int d = s == State::Revive || s == State::PreGame ? 0 : 1;
    // With CurrentTutorialLevel 4 and CurrentLevel 6, a regular level reads 4 + 5 = "LEVEL 9" in
    // PreGame and "LEVEL 8" once d is 1.
    int a = LevelManager::CurrentTutorialLevel - d;
    if (!tutorial) a += LevelManager::CurrentLevel - 1;
    return "LEVEL " + std::to_string(a);
}

void LevelDisplay::Start() {
    if (auto* t = get_component<pf::ui::Text>()) t->text = Text(isElevator);
}

namespace {
const pf::ComponentRegistrar<LevelDisplay> level_display_type(
    "LevelDisplay",
    [](pf::TypeBuilder<LevelDisplay>& t) { t.field("isElevator", &LevelDisplay::isElevator); });
}  // namespace
