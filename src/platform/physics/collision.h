// What a contact callback receives: the other collider and body, the touching points and the
// relative velocity. Plain data, valid during the callback only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace pf {

class Collider;
class Rigidbody;
class Object;

struct ContactPoint {
    glm::vec3 point{0};
    glm::vec3 normal{0};  // pointing towards the receiving collider
    float separation = 0;
};

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other body's component, if it has one
    Object* gameObject = nullptr;    // the other collider's object
    glm::vec3 relativeVelocity{0};   // this body's velocity minus the other's, before the step
    float impulse = 0;
    std::vector<ContactPoint> contacts;
};

}  // namespace pf
