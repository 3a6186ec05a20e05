// A level's exit as the level flow opens it once the enemies (or hostages) are done.
// Implemented by the exit triggers; found with World::find_object_of_type<LevelExit>(true).
// Main thread only.
#pragma once

class LevelExit {
public:
    virtual ~LevelExit() = default;
    // Opens the exit: its trigger on and its marker shown.
    virtual void Activate() = 0;
};
