// A hostage as the level flow counts it when the level starts: only the ones without a guard
// must be rescued by the runner. Implemented by Hostage; found with
// World::find_objects_of_type<LevelHostage>(). Main thread only.
#pragma once

class LevelHostage {
public:
    virtual ~LevelHostage() = default;
    // True when a shootout guard holds it (it flees instead of waiting for the runner).
    virtual bool Guarded() const = 0;
};
