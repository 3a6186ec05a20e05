// What the analytics reporter needs to know about the level being played to name it: implemented
// by the game manager (a later folder), found with World::find_object_of_type<LevelTextSource>().
// Main thread only.
#pragma once

class LevelTextSource {
public:
    virtual ~LevelTextSource() = default;
    virtual bool PlayingTutorialLevel() const = 0;
    virtual bool PlayingMission() const = 0;
    virtual int PlayingMissionNumber() const = 0;
};
