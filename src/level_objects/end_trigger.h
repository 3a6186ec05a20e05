// A level's exit: dormant (collider off, marker hidden) until the game manager opens it once
// the level's goals are met. Expects a collider on its object and a marker as its first
// child. Behaviour; main thread only.
#pragma once

#include "flow/level_exit.h"
#include "platform/core/behaviour.h"

namespace pf {
class Collider;
class Component;
}  // namespace pf

class EndTrigger : public pf::Behaviour, public LevelExit {
public:
    void Awake() override;
    // Enables the collider and shows the marker.
    void Activate() override;
    bool IsOpen() const { return _open; }

protected:
    // The runner behind a collider entering the volume, or null: colliders that are trigger
    // volumes themselves, anything after the level has finished, and non-runners are ignored.
    pf::Component* RunnerEntering(pf::Collider& other) const;
    void HideMarker();

private:
    bool _open = false;
};
