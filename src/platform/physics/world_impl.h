// Inside of World (not for callers): the Bullet world, the records behind body and collider
// handles, and the helpers the world's files share. Main thread only; records are owned here and
// live in stable heap slots.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/world.h"

namespace pf::physics {

enum class Motion { Static, Kinematic, Dynamic };

// Tags in btCollisionObject::getUserIndex2 telling which record an object stands for.
constexpr int kBodyObject = 1;
constexpr int kTriggerObject = 2;
// Marks manifold points whose m_index0/m_index1 hold collider slots (set on contact creation).
constexpr int kTaggedPoint = -0x5053;

struct ColliderRec {
    World::Impl* world = nullptr;
    uint32_t slot = 0;
    uint32_t generation = 1;
    bool alive = false;
    uint32_t body = 0;  // slot of the owning body
    ColliderDesc desc;  // shape, local pose, layer, flags, surface, user data
    std::unique_ptr<btCollisionShape> shape;
    // Triangle data a mesh shape points into.
    std::vector<btScalar> mesh_vertices;
    std::vector<int> mesh_indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_arrays;
    bool in_compound = false;  // a solid child of the body's compound
    bool warned_dynamic_mesh = false;
    // A trigger is its own no-response object following the body (one-child compound).
    std::unique_ptr<btCompoundShape> trigger_compound;
    std::unique_ptr<btCollisionObject> trigger_object;
    bool trigger_in_world = false;

    ColliderId id() const { return {slot, generation}; }
    btTransform local() const;
};

struct BodyRec {
    uint32_t slot = 0;
    uint32_t generation = 1;
    bool alive = false;
    BodyDesc desc;
    std::unique_ptr<btDefaultMotionState> motion_state;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    bool in_world = false;
    std::vector<uint32_t> colliders;  // collider slots, in the order added
    btTransform previous;             // pose before the last step (for interpolation)
    btVector3 pre_step_velocity{0, 0, 0};
    uint32_t layer_bits = 0;    // layers of its enabled solid colliders
    uint32_t collide_bits = 0;  // layers those collide with

    BodyId id() const { return {slot, generation}; }
    Motion motion() const {
        if (desc.kinematic) return Motion::Kinematic;
        return desc.mass > 0.0f ? Motion::Dynamic : Motion::Static;
    }
};

// Open trigger/contact pair, keyed by kind and the normalised collider pair.
using PairKey = std::tuple<int, uint64_t, uint64_t>;

struct World::Impl {
    Impl();
    ~Impl();

    // Bullet, in construction order.
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    LayerTable layers;
    uint64_t layers_revision = 0;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queries_hit_triggers = true;
    uint64_t steps = 0;
    float last_dt = 0.02f;

    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<uint32_t> free_bodies;
    size_t live_bodies = 0;
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<uint32_t> free_colliders;
    size_t live_colliders = 0;

    std::map<PairKey, Event> open_pairs;
    std::vector<Event> events;

    BodyRec* body(BodyId id);
    const BodyRec* body(BodyId id) const;
    ColliderRec* collider(ColliderId id);
    const ColliderRec* collider(ColliderId id) const;

    // Rebuilds the body's compound, mass, flags, filters and trigger objects from its records.
    void rebuild(BodyRec& b);
    void remove_from_world(BodyRec& b);
    void apply_gravity(BodyRec& b);
    void apply_constraints(BodyRec& b);
    void sync_triggers(BodyRec& b);
    btTransform body_transform(const BodyRec& b) const;
    btTransform collider_transform(const ColliderRec& c) const;
    void destroy_collider_record(ColliderRec& c);
    void forget_pairs(ColliderId id);
    void gather_events();

    bool sees(const ColliderRec& c, uint32_t mask, QueryTriggers triggers) const;
    // Calls fn(collider) for every enabled collider on objects whose bounds the swept box meets.
    template <class Fn>
    void for_each_candidate_swept(const btVector3& from, const btVector3& to,
                                  const btVector3& box_min, const btVector3& box_max,
                                  Fn&& fn) const;
    // Calls fn(collider) for every collider on objects whose bounds meet the box.
    template <class Fn>
    void for_each_candidate_in_box(const btVector3& min, const btVector3& max, Fn&& fn) const;
    // Calls fn(collider) for the colliders an object stands for (a trigger, or a body's solids).
    template <class Fn>
    void for_each_object_collider(const btCollisionObject* obj, Fn&& fn) const;
    // Bullet's ray test of one collider placed at `placed`, from tf to tt (len metres apart).
    bool ray_hits(const ColliderRec& c, const btTransform& placed, const btTransform& tf,
                  const btTransform& tt, float len, RaycastHit& h) const;
    int shape_cast(const btConvexShape& shape, const btTransform& from, glm::vec3 dir, float dist,
                   RaycastHit* hits, int capacity, uint32_t mask, QueryTriggers triggers) const;
    bool touches(const btCollisionShape& shape, const btTransform& at, const ColliderRec& c) const;
};

// Checks and messages shared by the world's files (world.cpp).
bool finite(glm::vec3 v);
bool finite(glm::quat q);
void log_bad(const char* what, const std::string& detail);

// Shapes (world_shapes.cpp). shape_error is empty for a usable description; build_shape makes
// the Bullet shape of a validated one.
std::string shape_error(const Shape& shape);
void build_shape(ColliderRec& c);
bool is_mesh(const ColliderRec& c);
btVector3 compound_inertia(const btCompoundShape& compound, float mass);

// Contacts (world_contacts.cpp): Bullet's global callbacks and the broadphase pair filter.
bool child_pair_allowed(const btCollisionShape* a, const btCollisionShape* b);
bool contact_added(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                   const btCollisionObjectWrapper* w1, int, int);
std::unique_ptr<btOverlapFilterCallback> make_pair_filter(World::Impl* impl);

// Conversions (bullet_conversions.cpp).
btVector3 to_bt(glm::vec3 v);
glm::vec3 to_glm(const btVector3& v);
btQuaternion to_bt(glm::quat q);
glm::quat to_glm(const btQuaternion& q);
btTransform to_bt(const Pose& p);
Pose to_pose(const btTransform& t);

}  // namespace pf::physics
