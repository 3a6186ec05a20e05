// A money prop that hops out of a killed enemy along a curve and disappears on landing; only a
// visual effect (it adds no coins). Metres, seconds of game time, degrees per second.
// Behaviour; main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

class DroppedItem : public pf::Behaviour {
public:
    float rotationSpeed = 180;  // spin about its own up axis, degrees/s
    float spawnHeight = 0.5f;   // raise before a random hop
    float tweenSpeed = 2;       // 1/s: the hop lasts 1/tweenSpeed seconds
    float tweenHeightPeak = 1;  // height of the curve's control point

    // Starts the hop towards `targetPos`; the zero vector means a random horizontal spot one
    // metre away from the raised position.
    void Init(glm::vec3 targetPos);
    void Update() override;

    glm::vec3 Target() const { return _target; }
    bool Hopping() const { return _hopping; }

private:
    pf::Routine Hop(glm::vec3 target);
    glm::vec3 _target{0};
    bool _hopping = false;
};
