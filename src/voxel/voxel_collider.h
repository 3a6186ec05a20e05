// Put on a moving body (a thrown rock, a debris piece): on its first contact it damages the
// voxel object it hit with the contact's speed × collisionScale, then removes its own object.
// Behaviour; main thread only (physics callbacks).
#pragma once

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/physics/collision.h"

class VoxelCollider : public pf::Behaviour {
public:
    float collisionScale = 1.0f;
    bool onlyDetectRb = false;  // only contacts with bodies count
    pf::TemplateRef explosion;  // not used

    void OnCollisionEnter(const pf::Collision& contact) override;
};
