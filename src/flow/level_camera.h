// The path-drawing levels' camera as the level flow reaches it: the level's presentation
// switches and the tween into a first-person shootout. Implemented by the camera controller;
// found with World::find_object_of_type<LevelCamera>(true). Metres, degrees, seconds.
// Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace pf {
class Behaviour;
class Transform;
}  // namespace pf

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

    // The staged kills and the boss's opening scene (animation events and the boss call these).
    virtual void ToggleMoveCamera(bool isMoving, bool returnToInitialPos) = 0;
    virtual void ToggleZoom(bool zoomIn) = 0;
    virtual void SetRecoil() = 0;
    // Frames `player` and `enemy` until the moving view ends (or the boss scene, while it plays).
    virtual void StartExecutionCamera(pf::Transform* player, pf::Transform* enemy) = 0;
    virtual void SetBossExecutionPlaying(bool playing) = 0;
};
