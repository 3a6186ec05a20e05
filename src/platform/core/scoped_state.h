// Process-wide state of the game that belongs to the running engine or to the loaded scene:
// static holders (the screen state, the store-backed counters) and each manager's `instance`.
// A holder declares one static ScopedState naming its reset. Every reset runs when an engine is
// created and when it ends; scene-scoped ones also run when a scene is loaded, after the old
// scene's objects are gone. So each engine, and each scene, starts from fresh game state.
// Registration happens during static start-up; resets run on the main thread.
#pragma once

namespace pf {

enum class StateLifetime {
    Engine,  // survives scene loads (the screen state, counters read from the store)
    Scene,   // one scene's (a manager's `instance`)
};

class ScopedState {
public:
    ScopedState(StateLifetime lifetime, void (*reset)());
};

// Runs the resets of every holder whose lifetime ends: all of them for an engine boundary,
// the scene-scoped ones for a scene load.
void reset_scoped_state(StateLifetime ending);

}  // namespace pf
