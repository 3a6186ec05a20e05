// On the voxel mission scene's return button: goes back to the main scene (build index 0) at
// the end of the frame. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"

class MissionsSceneManager : public pf::Behaviour {
public:
    void ReturnToMainScene();
};
