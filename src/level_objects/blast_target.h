// Something an explosion throws about: the shootout enemies, as the barrels before the enemies'
// folder reach them. Implemented by ShootoutEnemy; found on a collider's object or above it.
// Main thread only.
#pragma once

#include <glm/glm.hpp>

class BlastTarget {
public:
    virtual ~BlastTarget() = default;
    // Thrown by the blast with `force` (world, already scaled: horizontal and vertical parts).
    virtual void Explode(glm::vec3 force) = 0;
};
