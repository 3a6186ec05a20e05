// Runs the physics world in the engine's fixed step: moves kinematic and static bodies to
// their transforms, steps, writes dynamic bodies back, then delivers trigger and contact
// callbacks in the world's stable order. An EngineSystem; one at a time; main thread only.
#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/engine_system.h"
#include "platform/physics/layers.h"
#include "platform/physics/query_hit.h"
#include "platform/physics/world.h"

namespace pf {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;  // the collider's object
};

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    static PhysicsSystem* current();

    physics::World& world() { return world_; }
    void fixed_step() override;

    // Registration by the components.
    void add(Rigidbody* rb);
    void remove(Rigidbody* rb);
    void add_static(Collider* c);
    void remove_static(Collider* c);
    // Copies the object layer names into the physics layer table.
    void sync_layer_names();

private:
    void deliver(const physics::Event& e);
    physics::World world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> statics_;
};

// Scene queries in the game's terms (colliders and bodies instead of ids).
class Physics {
public:
    static constexpr uint32_t DefaultRaycastLayers = physics::kDefaultQueryMask;
    static constexpr uint32_t AllLayers = physics::kAllLayers;
    static std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction,
                                             float max_distance = physics::kInfinity,
                                             uint32_t layer_mask = DefaultRaycastLayers,
                                             physics::QueryTriggers triggers = physics::QueryTriggers::UseGlobal);
    static std::vector<RaycastHit> raycast_all(glm::vec3 origin, glm::vec3 direction,
                                              float max_distance = physics::kInfinity,
                                              uint32_t layer_mask = DefaultRaycastLayers,
                                              physics::QueryTriggers triggers = physics::QueryTriggers::UseGlobal);
    static std::vector<Collider*> overlap_sphere(glm::vec3 centre, float radius, uint32_t layer_mask = AllLayers,
                                                physics::QueryTriggers triggers = physics::QueryTriggers::UseGlobal);
    // Writes at most `capacity` hits, nearest first; returns the count.
    static int sphere_cast_non_alloc(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit* hits,
                                  int capacity, float max_distance = physics::kInfinity,
                                  uint32_t layer_mask = DefaultRaycastLayers);
    static int capsule_cast_non_alloc(glm::vec3 p1, glm::vec3 p2, float radius, glm::vec3 direction,
                                   RaycastHit* hits, int capacity, float max_distance = physics::kInfinity,
                                   uint32_t layer_mask = DefaultRaycastLayers);
    static glm::vec3 gravity();
    static void set_gravity(glm::vec3 g);
};

}  // namespace pf
