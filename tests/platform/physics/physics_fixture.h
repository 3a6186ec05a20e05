// Small scene helpers shared by the physics tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/physics/world.h"

namespace pf::physics::testing {

// At 0.02 s a step, 50 steps simulate one second; the step counts in the tests rest on this.
constexpr float kStep = 0.02f;

// Takes half extents, so 0.5 gives a side of 1. A mass of 0 makes the body static. The box gets
// exactly one collider, which tests fetch as w.colliders(b)[0].
inline BodyId make_box(World& w, glm::vec3 pos, glm::vec3 half, float mass, int layer = 0,
                       bool trigger = false, bool kinematic = false) {
    BodyDesc d;
    d.pose.position = pos;
    d.mass = mass;
    d.kinematic = kinematic;
    BodyId b = w.create_body(d);
    ColliderDesc c;
    c.shape = BoxShape{half};
    c.layer = layer;
    c.trigger = trigger;
    w.add_collider(b, c);
    return b;
}

inline BodyId make_sphere(World& w, glm::vec3 pos, float radius, float mass) {
    BodyDesc d;
    d.pose.position = pos;
    d.mass = mass;
    BodyId b = w.create_body(d);
    ColliderDesc c;
    c.shape = SphereShape{radius};
    w.add_collider(b, c);
    return b;
}

// A static floor whose top face is at y = 0.
inline BodyId make_floor(World& w, int layer = 0) {
    return make_box(w, {0, -0.5f, 0}, {20, 0.5f, 20}, 0.0f, layer);
}

inline void run(World& w, int steps) {
    for (int i = 0; i < steps; ++i) w.step(kStep);
}

}  // namespace pf::physics::testing
