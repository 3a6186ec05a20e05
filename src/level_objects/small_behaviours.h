// General-purpose behaviours level designers attach to objects: gravity per body, detaching,
// fixed rotation, facing the camera, spinning, editor-only path markers. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace pf {
class Rigidbody;
}

// Replaces the engine's gravity on the body of its object (units/s², vertical).
class CustomGravity : public pf::Behaviour {
public:
    float gravity = -9.81f;
    void Awake() override;
    void FixedUpdate() override;

private:
    pf::Ref<pf::Rigidbody> _rb;
};

class DetachOnEnable : public pf::Behaviour {
public:
    bool resetScale = false;
    void OnEnable() override;
};

class LockRotation : public pf::Behaviour {
public:
    glm::vec3 rotation{0};  // world Euler angles, degrees
    void Update() override;
};

// Faces the way the active camera faces (text and icons square to the screen).
class LookAtCamera : public pf::Behaviour {
public:
    void Update() override;
    // The camera to follow, when the game has a preferred one (its camera controller, the
    // first-person camera); otherwise the main camera.
    static pf::Object* (*referenceCamera)();
};

class Rotator : public pf::Behaviour {
public:
    glm::vec3 rotation{0};  // degrees per second about each local axis
    void Update() override;
};

// Draws its children as a path in the level editor; nothing in the game.
class WaypointGizmos : public pf::Behaviour {};
