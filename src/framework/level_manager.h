// The level counters kept in the progress store, and scene loading by build index.
// Static holder, main thread only; values load from the store on first use in each engine.
#pragma once

#include "platform/core/scoped_state.h"

namespace Tarsel {

class LevelManager {
public:
    static int CurrentLevel;          // regular levels, from 1 ("Level")
    static int CurrentTutorialLevel;  // tutorial progress, from 1 ("TutorialLevel")
    static int LastLevel;             // in memory only; 1 at start

    static void AddLevel();
    static void AddTutorialLevel();
    static void ReloadScene();
    static void LoadStartScene();
    static void LoadMainScene();

    // The overall level number shown to the player (tutorials included).
    static int OverallLevel() { return CurrentTutorialLevel + CurrentLevel - 1; }

    // Reads the counters from the store if this run has not yet done so.
    static void EnsureLoaded();

private:
    static void Reset();  // forget loaded values (the next use reads the store again)
    static pf::ScopedState scope_;
    static bool loaded_;
};

}  // namespace Tarsel
