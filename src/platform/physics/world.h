// The physics world on Bullet: bodies, colliders, layers, the fixed step, its events and queries.
// Units: metres, seconds, kilograms, radians per second for angular velocities; our frame
// (left-handed, +x right, +y up, +z forward) passes through unchanged. Owns every body and collider
// it makes; main thread only. Bad input is logged and answered with an empty handle or no effect.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/body_desc.h"
#include "platform/physics/collider_desc.h"
#include "platform/physics/events.h"
#include "platform/physics/ids.h"
#include "platform/physics/layers.h"
#include "platform/physics/query_hit.h"

namespace pf::physics {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- settings --------------------------------------------------------------------------
    void set_gravity(glm::vec3 gravity);  // default (0, -9.81, 0)
    glm::vec3 gravity() const;
    LayerTable& layers();
    const LayerTable& layers() const;
    // What queries with QueryTriggers::UseGlobal do (default true: they see triggers).
    void set_queries_hit_triggers(bool hit);
    bool queries_hit_triggers() const;

    // --- stepping --------------------------------------------------------------------------
    // Advances exactly one step of dt seconds (one Bullet step, nothing carried over). Replaces the
    // events of the previous step. A dt that is not positive and finite is refused with a warning.
    void step(float dt);
    // Events of the last step: every Enter, then every Stay, then every Exit; within a phase,
    // triggers before contacts, then by body and collider ids (a before b).
    const std::vector<Event>& events() const;
    uint64_t step_count() const;

    // --- bodies ----------------------------------------------------------------------------
    BodyId create_body(const BodyDesc& desc);
    // Destroys the body and its colliders. Their open trigger and contact pairs end without Exit.
    void destroy_body(BodyId body);
    bool alive(BodyId body) const;
    size_t body_count() const;

    // Pose after the last step; for kinematic and static bodies, the pose last set.
    Pose pose(BodyId body) const;
    // Pose to draw at `alpha` (0..1) of the way from the last step to the next, as the body's
    // interpolation mode says.
    Pose render_pose(BodyId body, float alpha) const;
    // Kinematic: moves there during the next step, so contacts and triggers see the movement and
    // dynamic bodies are pushed. Dynamic and static: teleports at once.
    void set_pose(BodyId body, const Pose& pose);

    glm::vec3 velocity(BodyId body) const;
    void set_velocity(BodyId body, glm::vec3 velocity);  // dynamic bodies only; frozen axes stay 0
    glm::vec3 angular_velocity(BodyId body) const;       // radians per second, world axes
    void set_angular_velocity(BodyId body, glm::vec3 radians_per_second);

    // Dynamic bodies only (others ignore them); wakes the body.
    void add_force(BodyId body, glm::vec3 force, ForceMode mode = ForceMode::Force);
    void add_force_at(BodyId body, glm::vec3 force, glm::vec3 world_point,
                      ForceMode mode = ForceMode::Force);
    void add_torque(BodyId body, glm::vec3 torque, ForceMode mode = ForceMode::Force);

    float mass(BodyId body) const;
    void set_mass(BodyId body, float mass);  // 0 makes a non-kinematic body static
    float drag(BodyId body) const;
    void set_drag(BodyId body, float drag);
    float angular_drag(BodyId body) const;
    void set_angular_drag(BodyId body, float drag);
    bool use_gravity(BodyId body) const;
    void set_use_gravity(BodyId body, bool use);
    bool kinematic(BodyId body) const;
    void set_kinematic(BodyId body, bool kinematic);
    bool is_static(BodyId body) const;  // mass 0 and not kinematic
    uint32_t constraints(BodyId body) const;
    void set_constraints(BodyId body, uint32_t freeze_bits);
    CollisionDetection collision_detection(BodyId body) const;
    void set_collision_detection(BodyId body, CollisionDetection mode);
    Interpolation interpolation(BodyId body) const;
    void set_interpolation(BodyId body, Interpolation mode);
    float max_angular_velocity(BodyId body) const;
    void set_max_angular_velocity(BodyId body, float radians_per_second);
    bool sleeping(BodyId body) const;
    void wake_up(BodyId body);
    void sleep(BodyId body);

    void* user(BodyId body) const;
    uint64_t user_id(BodyId body) const;
    void set_user(BodyId body, void* user, uint64_t user_id);
    // Its live colliders, in the order they were added.
    std::vector<ColliderId> colliders(BodyId body) const;

    // --- colliders -------------------------------------------------------------------------
    // Empty handle (and a logged error) for a dead body or a bad shape.
    ColliderId add_collider(BodyId body, const ColliderDesc& desc);
    void remove_collider(ColliderId collider);  // open pairs end without Exit
    bool alive(ColliderId collider) const;
    size_t collider_count() const;
    BodyId body_of(ColliderId collider) const;

    // A disabled collider takes part in nothing; its open pairs get Exit at the next step.
    bool enabled(ColliderId collider) const;
    void set_enabled(ColliderId collider, bool enabled);
    bool trigger(ColliderId collider) const;
    void set_trigger(ColliderId collider, bool trigger);
    int layer(ColliderId collider) const;  // -1 for a dead handle
    void set_layer(ColliderId collider, int layer);
    void set_local_pose(ColliderId collider, glm::vec3 center, glm::quat rotation);
    // Replaces the shape (for example a mesh made convex); false, and no change, for a bad shape.
    bool set_shape(ColliderId collider, const Shape& shape);
    // The collider's centre in the world (its body's pose applied to its local centre).
    glm::vec3 world_center(ColliderId collider) const;
    void set_surface(ColliderId collider, float friction, float bounciness);

    void* user(ColliderId collider) const;
    uint64_t user_id(ColliderId collider) const;
    void set_user(ColliderId collider, void* user, uint64_t user_id);

    // --- queries (see the world as of the last step and every pose set since) ------------------
    // Nearest hit along the ray within max_distance. Direction need not be unit; zero gives none.
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction,
                                      float max_distance = kInfinity,
                                      uint32_t layer_mask = kDefaultQueryMask,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // One hit per collider, nearest first.
    std::vector<RaycastHit> raycast_all(glm::vec3 origin, glm::vec3 direction,
                                        float max_distance = kInfinity,
                                        uint32_t layer_mask = kDefaultQueryMask,
                                        QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // Colliders touching or inside the sphere, by collider id.
    std::vector<ColliderId> overlap_sphere(glm::vec3 center, float radius,
                                           uint32_t layer_mask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    // Sweeps a sphere (or a capsule between p1 and p2) along direction for max_distance, writing
    // at most `capacity` hits, nearest first, one per collider; returns how many were written.
    // Colliders already touching the shape at the start are hits at distance 0.
    int sphere_cast(glm::vec3 origin, float radius, glm::vec3 direction, float max_distance,
                    RaycastHit* hits, int capacity, uint32_t layer_mask = kDefaultQueryMask,
                    QueryTriggers triggers = QueryTriggers::UseGlobal) const;
    int capsule_cast(glm::vec3 p1, glm::vec3 p2, float radius, glm::vec3 direction,
                     float max_distance, RaycastHit* hits, int capacity,
                     uint32_t layer_mask = kDefaultQueryMask,
                     QueryTriggers triggers = QueryTriggers::UseGlobal) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf::physics
