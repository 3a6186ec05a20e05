// A body simulated by the physics world; its object's transform follows it after each fixed
// step, and kinematic bodies follow their transform. Component; main thread only. Metres,
// seconds, radians per second for angular velocity.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/physics/body_desc.h"
#include "platform/physics/ids.h"

namespace pf {

class PhysicsSystem;

class Rigidbody : public Behaviour {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = 0;  // freeze bits: position x/y/z 2/4/8, rotation x/y/z 16/32/64
    int collisionDetectionMode = 0;  // 0 discrete, 1 continuous, 2 continuous dynamic, 3 speculative
    int interpolation = 0;           // 0 none, 1 interpolate, 2 extrapolate

    glm::vec3 velocity() const;
    void set_velocity(glm::vec3 v);
    glm::vec3 angular_velocity() const;
    void set_angular_velocity(glm::vec3 v);
    void set_kinematic(bool k);
    void set_use_gravity(bool g);
    void set_mass(float m);
    void set_drag(float d);
    void set_constraints(int bits);
    void add_force(glm::vec3 force, physics::ForceMode mode = physics::ForceMode::Force);
    void add_force_at_position(glm::vec3 force, glm::vec3 point,
                            physics::ForceMode mode = physics::ForceMode::Force);
    void add_torque(glm::vec3 torque, physics::ForceMode mode = physics::ForceMode::Force);
    void add_explosion_force(float force, glm::vec3 centre, float radius, float upwards = 0,
                           physics::ForceMode mode = physics::ForceMode::Force);
    void move_position(glm::vec3 p);
    void move_rotation(glm::quat r);
    void sleep();
    void wake_up();
    bool is_sleeping() const;

    physics::BodyId body() const { return body_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class Collider;
    void ensure_body();
    physics::BodyId body_;
    bool has_last_pose_ = false;
    physics::Pose last_pose_;  // what the system last wrote to the transform
};

}  // namespace pf
