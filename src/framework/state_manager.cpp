/*
 * Keeps the current screen state as one static value and tells subscribers when it changes.
 * SetState drops repeats, stores the new state, then announces it. Reset bypasses SetState, so
 * returning to Menu announces nothing. The names are listed twice, for state_name and for the
 * content registrar, and both must agree with the State enum.
 */
#include "framework/state_manager.h"

#include "platform/content/content_value.h"

namespace Tarsel {

State StateManager::currentState = State::Menu;
Multicast<State> StateManager::stateChanged;

void StateManager::SetState(State state) {
    if (state == currentState) return;
    currentState = state;
    // Runs after the assignment, so a subscriber reading currentState sees the value it is passed,
    // unless another subscriber has already called SetState again.
    stateChanged(state);
}

pf::ScopedState StateManager::scope_(pf::StateLifetime::Engine, &StateManager::Reset);

void StateManager::Reset() {
    currentState = State::Menu;
    stateChanged.clear();
}

const char* state_name(State s) {
    static const char* names[] = {"Menu",   "GunShop",  "Inventory", "Settings",      "PreGame",
                                  "Game",   "Pause",    "Revive",    "EndGame",       "LevelMap",
                                  "SkinShop", "MissionSelect", "ShootoutChoice"};
    const int i = int(s);
    // 13 is the table length: 12 gives "ShootoutChoice", 13 or -1 gives "?". A new state needs a
    // larger bound too.
    return i >= 0 && i < 13 ? names[i] : "?";
}

namespace {
const pf::EnumRegistrar<State> state_names({{"Menu", 0},
                                            {"GunShop", 1},
                                            {"Inventory", 2},
                                            {"Settings", 3},
                                            {"PreGame", 4},
                                            {"Game", 5},
                                            {"Pause", 6},
                                            {"Revive", 7},
                                            {"EndGame", 8},
                                            {"LevelMap", 9},
                                            {"SkinShop", 10},
                                            {"MissionSelect", 11},
                                            {"ShootoutChoice", 12}});
}

}  // namespace Tarsel
