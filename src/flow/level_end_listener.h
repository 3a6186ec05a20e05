// Told by the game manager at the level-end transition, just before the progress store is
// saved, so progress kept in memory during the level is written to the store first.
// Implemented by later folders' behaviours (the execution unlocks); found with
// World::find_objects_of_type<LevelEndListener>(). Main thread only.
#pragma once

class LevelEndListener {
public:
    virtual ~LevelEndListener() = default;
    virtual void SaveValues() = 0;
};
