// Short-lived effect objects of voxel destruction: tinting an effect and removing an object after
// a number of game seconds. Main thread only.
#pragma once

#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"

namespace pf {
class Object;
}

namespace voxel {

// Removes its object once `seconds` of game time have passed.
class TimedRemoval : public pf::Behaviour {
public:
    float seconds = 1.0f;
    void Update() override;

private:
    float elapsed_ = 0.0f;
};

void RemoveAfter(pf::Object& o, float seconds);
// Starts the effect's particle systems (the object and its children).
void PlayEffect(pf::Object& o);
// Sets the start colour of the effect's particle systems (the object and its children).
void SetEffectColour(pf::Object& o, const glm::vec4& colour);

}  // namespace voxel
