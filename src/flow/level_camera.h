// The path-drawing levels' camera as the level flow reaches it: the level's presentation
// switches and the tween into a first-person shootout. Implemented by the camera controller;
// found with World::find_object_of_type<LevelCamera>(true). Metres, degrees, seconds.
// Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace pf {
class Behaviour;
}

class LevelSettings;

class LevelCamera {
public:
    virtual ~LevelCamera() = default;

    // The camera's behaviour (its object is switched off during a first-person shootout).
    virtual pf::Behaviour& CameraBehaviour() = 0;
    // The level's switches (wide levels, fixed draw position); sub-cameras ignore them.
    virtual void ApplyLevelSettings(const LevelSettings& settings) = 0;
    // After `delay`, moves to finalPos + finalOffset at tweenSpeed (1/s), turning to endRotation.
    virtual void StartShootoutTween(glm::vec3 finalPos, float delay, glm::vec3 offset,
                                    glm::vec3 finalOffset, glm::vec3 rotation,
                                    glm::vec3 endRotation, float tweenSpeed) = 0;
    // Kicks the view up by the runner's recoil (shots of execution doubles).
    virtual void SetRecoil() = 0;
};
