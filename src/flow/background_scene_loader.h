// Prepares another scene in the background as soon as it starts (its activation held) and lets
// it replace the current scene once `LoadNextScene` is set: the way into the voxel mission's
// scene and back. Build index; behaviour; main thread only (the engine parses off-thread).
#pragma once

#include <memory>

#include "platform/core/behaviour.h"

namespace pf {
class AsyncSceneLoad;
}  // namespace pf

class BackgroundSceneLoader : public pf::Behaviour {
public:
    int sceneToLoad = 0;         // build index of the scene to prepare
    bool LoadNextScene = false;  // set by others to switch to the prepared scene

    void Start() override;

    bool Loading() const { return bool(_load); }

private:
    pf::Routine LoadInBackground();

    std::shared_ptr<pf::AsyncSceneLoad> _load;
};
