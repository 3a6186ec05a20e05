// A first-person shootout player as the folders before the player's see it: the level flow
// hands it the starting look, makes it fall when the timer runs out and sends it to the bomb;
// the shootout enemies aim at it; the shootout trigger makes it. Implemented by FPSController;
// found with World::find_object_of_type<ShootoutPlayerLink>(). Degrees, metres. Main thread
// only; the link lives as long as the controller's component.
#pragma once

#include <glm/glm.hpp>

namespace pf {
class Behaviour;
class Component;
}  // namespace pf

class ShootoutPlayerLink {
public:
    virtual ~ShootoutPlayerLink() = default;

    // The controller's behaviour: its object, transform and weak handle.
    virtual pf::Behaviour& ControllerBehaviour() = 0;
    // rot: x = body yaw, y = arm pitch, in degrees.
    virtual void SetStartingRotation(glm::vec2 rot) = 0;
    // The shootout timer has run out: the player falls into its ragdoll.
    virtual void Ragdoll() = 0;
    // The last shootout enemy is down in a level with a bomb: the player runs to `bomb`.
    virtual void MoveTowardsBomb(pf::Component* bomb) = 0;
    // The world position the camera looks from (what enemies aim at).
    virtual glm::vec3 EyePosition() const = 0;
};
