// The executions the runner may play, as the player's folder sees the execution rank: which
// templates are unlocked, a starting one to play instead of a locked one, and the game-wide
// paired-camera switch. Implemented by the execution rank's manager; found among a scene's
// behaviours with World::find_object_of_type<ExecutionCatalogue>(). Main thread only; the
// templates returned are owned by the catalogue asset and live as long as it.
#pragma once

namespace pf {
struct Template;
}

class ExecutionCatalogue {
public:
    virtual ~ExecutionCatalogue() = default;

    // True when `execution` is the template of an unlocked execution (or all are unlocked).
    virtual bool ExecutionIsUnlocked(const pf::Template* execution) const = 0;
    // One of the executions unlocked from the start, at random; null when there is none.
    virtual const pf::Template* GetExecutionPrefab() const = 0;
    // Every execution keeps the camera of its template.
    virtual bool ForcesPairedCamera() const = 0;
};
