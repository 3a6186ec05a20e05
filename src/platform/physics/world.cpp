#include "platform/physics/world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/world_impl.h"

namespace pf::physics {

btVector3 to_bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion to_bt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat to_glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform to_bt(const Pose& p) {
    return btTransform(to_bt(glm::normalize(p.rotation)), to_bt(p.position));
}
Pose to_pose(const btTransform& t) {
    return {to_glm(t.getOrigin()), to_glm(t.getRotation())};
}

btTransform ColliderRec::local() const {
    return btTransform(to_bt(glm::normalize(desc.rotation)), to_bt(desc.center));
}

namespace {

bool finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::dot(q, q) > 1e-12f;
}

ColliderRec* collider_of_shape(const btCollisionShape* s) {
    return s ? static_cast<ColliderRec*>(s->getUserPointer()) : nullptr;
}

// Walks from a (possibly nested: compound child, mesh triangle) wrapper up to our collider shape.
ColliderRec* collider_of_wrapper(const btCollisionObjectWrapper* w) {
    for (; w; w = w->m_parent) {
        if (ColliderRec* c = collider_of_shape(w->getCollisionShape())) return c;
    }
    return nullptr;
}

// Child shapes of two compounds meet only when both colliders are on and their layers collide.
bool child_pair_allowed(const btCollisionShape* a, const btCollisionShape* b) {
    ColliderRec* ca = collider_of_shape(a);
    ColliderRec* cb = collider_of_shape(b);
    if (!ca || !cb) return true;
    if (!ca->desc.enabled || !cb->desc.enabled) return false;
    return ca->world->layers.collides(ca->desc.layer, cb->desc.layer);
}

// Tags every new contact point with the colliders it joins and sets the combined surface.
bool contact_added(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                   const btCollisionObjectWrapper* w1, int, int) {
    ColliderRec* c0 = collider_of_wrapper(w0);
    ColliderRec* c1 = collider_of_wrapper(w1);
    if (c0 && c1) {
        cp.m_partId0 = kTaggedPoint;
        cp.m_partId1 = kTaggedPoint;
        cp.m_index0 = int(c0->slot);
        cp.m_index1 = int(c1->slot);
        cp.m_combinedFriction = 0.5f * (c0->desc.friction + c1->desc.friction);
        cp.m_combinedRestitution = 0.5f * (c0->desc.bounciness + c1->desc.bounciness);
    }
    return true;
}

struct Owner {
    const BodyRec* body = nullptr;
    const ColliderRec* trigger = nullptr;  // set for trigger objects
};

// Decides which pairs of objects the broadphase keeps: no pairs within one body, solid pairs need a
// dynamic body, trigger pairs need a moving (dynamic or kinematic) side, and layers must collide.
// Kinematic and static bodies are therefore seen by triggers whatever Bullet's filter groups say.
struct PairFilter : btOverlapFilterCallback {
    World::Impl* impl;
    explicit PairFilter(World::Impl* i) : impl(i) {}

    Owner owner(const btBroadphaseProxy* p) const {
        auto* obj = static_cast<const btCollisionObject*>(p->m_clientObject);
        Owner o;
        if (obj->getUserIndex2() == kBodyObject) {
            o.body = impl->bodies[obj->getUserIndex()].get();
        } else if (obj->getUserIndex2() == kTriggerObject) {
            o.trigger = impl->colliders[obj->getUserIndex()].get();
            o.body = impl->bodies[o.trigger->body].get();
        }
        return o;
    }

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        Owner a = owner(p0);
        Owner b = owner(p1);
        if (!a.body || !b.body || a.body == b.body) return false;
        Motion ma = a.body->motion();
        Motion mb = b.body->motion();
        if (a.trigger || b.trigger) {
            if (ma == Motion::Static && mb == Motion::Static) return false;
        } else if (ma != Motion::Dynamic && mb != Motion::Dynamic) {
            return false;
        }
        const LayerTable& layers = impl->layers;
        uint32_t bits_a = a.trigger ? 1u << a.trigger->desc.layer : a.body->layer_bits;
        uint32_t collide_b =
            b.trigger ? layers.collision_mask(b.trigger->desc.layer) : b.body->collide_bits;
        return (bits_a & collide_b) != 0;  // the matrix is symmetric, so one way suffices
    }
};

// Bullet needs a little margin; small shapes get a smaller one so they keep their size.
float margin_for(float smallest) {
    return std::min(0.04f, std::max(0.001f, 0.2f * smallest));
}

std::string shape_error(const Shape& shape) {
    if (auto* b = std::get_if<BoxShape>(&shape)) {
        if (!finite(b->half_extents) || b->half_extents.x <= 0 || b->half_extents.y <= 0 ||
            b->half_extents.z <= 0)
            return "box half extents must be positive";
    } else if (auto* s = std::get_if<SphereShape>(&shape)) {
        if (!std::isfinite(s->radius) || s->radius <= 0) return "sphere radius must be positive";
    } else if (auto* c = std::get_if<CapsuleShape>(&shape)) {
        if (!std::isfinite(c->radius) || c->radius <= 0) return "capsule radius must be positive";
        if (!std::isfinite(c->height) || c->height < 0)
            return "capsule height must not be negative";
        if (int(c->axis) < 0 || int(c->axis) > 2) return "capsule axis must be X, Y or Z";
    } else if (auto* m = std::get_if<MeshShape>(&shape)) {
        if (m->indices.empty() || m->indices.size() % 3 != 0)
            return "mesh needs three indices per triangle and at least one triangle";
        for (uint32_t i : m->indices) {
            if (i >= m->vertices.size()) return "mesh index " + std::to_string(i) + " out of range";
        }
        for (glm::vec3 v : m->vertices) {
            if (!finite(v)) return "mesh vertex is not finite";
        }
    } else if (auto* h = std::get_if<ConvexMeshShape>(&shape)) {
        if (h->vertices.empty()) return "convex mesh needs at least one vertex";
        for (glm::vec3 v : h->vertices) {
            if (!finite(v)) return "convex mesh vertex is not finite";
        }
    }
    return {};
}

// Makes the Bullet shape for a validated description.
void build_shape(ColliderRec& c) {
    c.mesh_arrays.reset();
    c.mesh_vertices.clear();
    c.mesh_indices.clear();
    const Shape& shape = c.desc.shape;
    if (auto* b = std::get_if<BoxShape>(&shape)) {
        auto box = std::make_unique<btBoxShape>(to_bt(b->half_extents));
        box->setMargin(
            margin_for(std::min({b->half_extents.x, b->half_extents.y, b->half_extents.z})));
        c.shape = std::move(box);
    } else if (auto* s = std::get_if<SphereShape>(&shape)) {
        c.shape = std::make_unique<btSphereShape>(s->radius);
    } else if (auto* cap = std::get_if<CapsuleShape>(&shape)) {
        float cylinder = std::max(0.0f, cap->height - 2.0f * cap->radius);
        if (cap->axis == Axis::X)
            c.shape = std::make_unique<btCapsuleShapeX>(cap->radius, cylinder);
        else if (cap->axis == Axis::Z)
            c.shape = std::make_unique<btCapsuleShapeZ>(cap->radius, cylinder);
        else
            c.shape = std::make_unique<btCapsuleShape>(cap->radius, cylinder);
    } else if (auto* m = std::get_if<MeshShape>(&shape)) {
        for (glm::vec3 v : m->vertices) {
            c.mesh_vertices.insert(c.mesh_vertices.end(), {v.x, v.y, v.z});
        }
        c.mesh_indices.assign(m->indices.begin(), m->indices.end());
        c.mesh_arrays = std::make_unique<btTriangleIndexVertexArray>(
            int(c.mesh_indices.size() / 3), c.mesh_indices.data(), int(3 * sizeof(int)),
            int(m->vertices.size()), c.mesh_vertices.data(), int(3 * sizeof(btScalar)));
        c.shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh_arrays.get(), true);
    } else if (auto* h = std::get_if<ConvexMeshShape>(&shape)) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (glm::vec3 v : h->vertices) hull->addPoint(to_bt(v), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        c.shape = std::move(hull);
    }
    c.shape->setUserPointer(&c);
}

bool is_mesh(const ColliderRec& c) {
    return std::holds_alternative<MeshShape>(c.desc.shape);
}

// Diagonal inertia of the compound's children, each at its offset (mass shared by bounds volume).
btVector3 compound_inertia(const btCompoundShape& compound, float mass) {
    int n = compound.getNumChildShapes();
    if (n == 0) return btVector3(0.1f, 0.1f, 0.1f) * mass;
    std::vector<float> volume(n);
    float total = 0;
    for (int i = 0; i < n; ++i) {
        btVector3 mn, mx;
        compound.getChildShape(i)->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = mx - mn;
        volume[i] = std::max(1e-9f, e.x() * e.y() * e.z());
        total += volume[i];
    }
    btVector3 inertia(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        float m = mass * volume[i] / total;
        btVector3 local;
        compound.getChildShape(i)->calculateLocalInertia(m, local);
        const btTransform& t = compound.getChildTransform(i);
        btMatrix3x3 r = t.getBasis();
        btMatrix3x3 rotated = r.scaled(local) * r.transpose();
        btVector3 d = t.getOrigin();
        inertia += btVector3(rotated[0][0] + m * (d.y() * d.y() + d.z() * d.z()),
                             rotated[1][1] + m * (d.x() * d.x() + d.z() * d.z()),
                             rotated[2][2] + m * (d.x() * d.x() + d.y() * d.y()));
    }
    return inertia;
}

void log_bad(const char* what, const std::string& detail) {
    pf::log_error(std::string("physics: ") + what + ": " + detail);
}

}  // namespace

// --- Impl ---------------------------------------------------------------------------------

World::Impl::Impl() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                      solver.get(), config.get());
    world->setGravity(to_bt(gravity));
    filter = std::make_unique<PairFilter>(this);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // Shared by every world; both read only our shapes' records.
    gCompoundCompoundChildShapePairCallback = &child_pair_allowed;
    gContactAddedCallback = &contact_added;
}

World::Impl::~Impl() {
    for (auto& c : colliders) {
        if (c && c->trigger_in_world) world->removeCollisionObject(c->trigger_object.get());
    }
    for (auto& b : bodies) {
        if (b && b->in_world) world->removeRigidBody(b->rb.get());
    }
}

BodyRec* World::Impl::body(BodyId id) {
    if (id.generation == 0 || id.index >= bodies.size()) return nullptr;
    BodyRec* b = bodies[id.index].get();
    return b->alive && b->generation == id.generation ? b : nullptr;
}
const BodyRec* World::Impl::body(BodyId id) const {
    return const_cast<World::Impl*>(this)->body(id);
}
ColliderRec* World::Impl::collider(ColliderId id) {
    if (id.generation == 0 || id.index >= colliders.size()) return nullptr;
    ColliderRec* c = colliders[id.index].get();
    return c->alive && c->generation == id.generation ? c : nullptr;
}
const ColliderRec* World::Impl::collider(ColliderId id) const {
    return const_cast<World::Impl*>(this)->collider(id);
}

btTransform World::Impl::body_transform(const BodyRec& b) const {
    return b.rb->getWorldTransform();
}

btTransform World::Impl::collider_transform(const ColliderRec& c) const {
    return body_transform(*bodies[c.body]) * c.local();
}

void World::Impl::remove_from_world(BodyRec& b) {
    if (b.in_world) {
        world->removeRigidBody(b.rb.get());
        b.in_world = false;
    }
    for (uint32_t slot : b.colliders) {
        ColliderRec& c = *colliders[slot];
        if (c.trigger_in_world) {
            world->removeCollisionObject(c.trigger_object.get());
            c.trigger_in_world = false;
        }
    }
}

void World::Impl::apply_gravity(BodyRec& b) {
    bool on = b.desc.use_gravity && b.motion() == Motion::Dynamic;
    b.rb->setGravity(on ? to_bt(gravity) : btVector3(0, 0, 0));
}

void World::Impl::apply_constraints(BodyRec& b) {
    uint32_t f = b.desc.constraints;
    btVector3 lin((f & freeze::PositionX) ? 0 : 1, (f & freeze::PositionY) ? 0 : 1,
                  (f & freeze::PositionZ) ? 0 : 1);
    btVector3 ang((f & freeze::RotationX) ? 0 : 1, (f & freeze::RotationY) ? 0 : 1,
                  (f & freeze::RotationZ) ? 0 : 1);
    b.rb->setLinearFactor(lin);
    b.rb->setAngularFactor(ang);
    if (b.motion() == Motion::Dynamic) {
        b.rb->setLinearVelocity(b.rb->getLinearVelocity() * lin);
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() * ang);
    }
}

void World::Impl::sync_triggers(BodyRec& b) {
    btTransform t = body_transform(b);
    for (uint32_t slot : b.colliders) {
        ColliderRec& c = *colliders[slot];
        if (c.trigger_in_world) {
            c.trigger_object->setWorldTransform(t);
            world->updateSingleAabb(c.trigger_object.get());
        }
    }
}

void World::Impl::rebuild(BodyRec& b) {
    remove_from_world(b);
    while (b.compound->getNumChildShapes() > 0) {
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    }
    Motion motion = b.motion();
    b.layer_bits = 0;
    b.collide_bits = 0;
    for (uint32_t slot : b.colliders) {
        ColliderRec& c = *colliders[slot];
        c.in_compound = false;
        if (!c.desc.enabled || c.desc.trigger) continue;
        if (is_mesh(c) && motion == Motion::Dynamic) {
            if (!c.warned_dynamic_mesh) {
                pf::log_warning(
                    "physics: a mesh collider on a dynamic body takes no part in contacts; use a "
                    "convex mesh");
                c.warned_dynamic_mesh = true;
            }
            continue;
        }
        b.compound->addChildShape(c.local(), c.shape.get());
        c.in_compound = true;
        b.layer_bits |= 1u << c.desc.layer;
        b.collide_bits |= layers.collision_mask(c.desc.layer);
    }
    b.compound->recalculateLocalAabb();

    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (motion == Motion::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb.setCollisionFlags(flags);
    if (motion == Motion::Dynamic) {
        rb.setMassProps(b.desc.mass, compound_inertia(*b.compound, b.desc.mass));
    } else {
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
    apply_gravity(b);
    apply_constraints(b);

    bool continuous = motion == Motion::Dynamic &&
                      b.desc.collision_detection != CollisionDetection::Discrete &&
                      b.compound->getNumChildShapes() > 0;
    if (continuous) {
        btVector3 mn, mx;
        b.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = (mx - mn) * 0.5f;
        float smallest = std::max(0.005f, std::min({e.x(), e.y(), e.z()}));
        rb.setCcdMotionThreshold(0.5f * smallest);
        rb.setCcdSweptSphereRadius(0.8f * smallest);
    } else {
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
    }

    world->addRigidBody(&rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.in_world = true;
    if (motion == Motion::Kinematic) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (motion == Motion::Dynamic) {
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }

    for (uint32_t slot : b.colliders) {
        ColliderRec& c = *colliders[slot];
        if (!c.desc.enabled || !c.desc.trigger) continue;
        if (!c.trigger_object) {
            c.trigger_compound = std::make_unique<btCompoundShape>();
            c.trigger_object = std::make_unique<btCollisionObject>();
            c.trigger_object->setUserIndex(int(c.slot));
            c.trigger_object->setUserIndex2(kTriggerObject);
        }
        while (c.trigger_compound->getNumChildShapes() > 0)
            c.trigger_compound->removeChildShapeByIndex(0);
        c.trigger_compound->addChildShape(c.local(), c.shape.get());
        c.trigger_object->setCollisionShape(c.trigger_compound.get());
        c.trigger_object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                            btCollisionObject::CF_KINEMATIC_OBJECT |
                                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        c.trigger_object->setWorldTransform(body_transform(b));
        world->addCollisionObject(c.trigger_object.get(), btBroadphaseProxy::AllFilter,
                                  btBroadphaseProxy::AllFilter);
        c.trigger_object->forceActivationState(DISABLE_DEACTIVATION);
        c.trigger_in_world = true;
    }
}

void World::Impl::forget_pairs(ColliderId id) {
    for (auto it = open_pairs.begin(); it != open_pairs.end();) {
        if (it->second.collider_a == id || it->second.collider_b == id)
            it = open_pairs.erase(it);
        else
            ++it;
    }
}

void World::Impl::destroy_collider_record(ColliderRec& c) {
    if (c.trigger_in_world) {
        world->removeCollisionObject(c.trigger_object.get());
        c.trigger_in_world = false;
    }
    forget_pairs(c.id());
    c.alive = false;
    c.generation = c.generation + 1 == 0 ? 1 : c.generation + 1;
    c.trigger_object.reset();
    c.trigger_compound.reset();
    c.shape.reset();
    c.mesh_arrays.reset();
    c.mesh_vertices = {};
    c.mesh_indices = {};
    c.desc = ColliderDesc{};
    free_colliders.push_back(c.slot);
    --live_colliders;
}

// --- World: settings ----------------------------------------------------------------------

World::World() : impl_(std::make_unique<Impl>()) {}
World::~World() = default;

void World::set_gravity(glm::vec3 g) {
    if (!finite(g)) return;
    impl_->gravity = g;
    impl_->world->setGravity(to_bt(g));
    for (auto& b : impl_->bodies) {
        if (b->alive) {
            impl_->apply_gravity(*b);
            if (b->motion() == Motion::Dynamic) b->rb->activate(true);
        }
    }
}
glm::vec3 World::gravity() const {
    return impl_->gravity;
}
LayerTable& World::layers() {
    return impl_->layers;
}
const LayerTable& World::layers() const {
    return impl_->layers;
}
void World::set_queries_hit_triggers(bool hit) {
    impl_->queries_hit_triggers = hit;
}
bool World::queries_hit_triggers() const {
    return impl_->queries_hit_triggers;
}
const std::vector<Event>& World::events() const {
    return impl_->events;
}
uint64_t World::step_count() const {
    return impl_->steps;
}

// --- World: bodies ------------------------------------------------------------------------

BodyId World::create_body(const BodyDesc& desc_in) {
    BodyDesc desc = desc_in;
    if (!finite(desc.pose.position) || !finite(desc.pose.rotation)) {
        log_bad("body not made", "its pose is not finite");
        return {};
    }
    if (!std::isfinite(desc.mass) || desc.mass < 0) {
        log_bad("body not made", "mass must be zero or positive");
        return {};
    }
    desc.drag = std::isfinite(desc.drag) ? std::max(0.0f, desc.drag) : 0.0f;
    desc.angular_drag = std::isfinite(desc.angular_drag) ? std::max(0.0f, desc.angular_drag) : 0.0f;
    if (!(desc.max_angular_velocity >= 0)) desc.max_angular_velocity = 7.0f;
    desc.constraints &= freeze::All;

    Impl& im = *impl_;
    uint32_t slot;
    if (!im.free_bodies.empty()) {
        slot = im.free_bodies.back();
        im.free_bodies.pop_back();
    } else {
        slot = uint32_t(im.bodies.size());
        im.bodies.push_back(std::make_unique<BodyRec>());
        im.bodies.back()->slot = slot;
    }
    BodyRec& b = *im.bodies[slot];
    b.alive = true;
    b.desc = desc;
    b.colliders.clear();
    btTransform t = to_bt(desc.pose);
    b.previous = t;
    b.pre_step_velocity = btVector3(0, 0, 0);
    b.motion_state = std::make_unique<btDefaultMotionState>(t);
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0, b.motion_state.get(), b.compound.get());
    info.m_linearDamping = 0;  // drag is applied by step() as v / (1 + drag dt)
    info.m_angularDamping = 0;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(int(slot));
    b.rb->setUserIndex2(kBodyObject);
    b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.in_world = false;
    im.rebuild(b);
    ++im.live_bodies;
    return b.id();
}

void World::destroy_body(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    impl_->remove_from_world(*b);
    while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(0);
    for (uint32_t slot : b->colliders) impl_->destroy_collider_record(*impl_->colliders[slot]);
    b->colliders.clear();
    b->rb.reset();
    b->compound.reset();
    b->motion_state.reset();
    b->alive = false;
    b->generation = b->generation + 1 == 0 ? 1 : b->generation + 1;
    b->desc = BodyDesc{};
    impl_->free_bodies.push_back(b->slot);
    --impl_->live_bodies;
}

bool World::alive(BodyId id) const {
    return impl_->body(id) != nullptr;
}
size_t World::body_count() const {
    return impl_->live_bodies;
}

Pose World::pose(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? to_pose(b->rb->getWorldTransform()) : Pose{};
}

Pose World::render_pose(BodyId id, float alpha) const {
    const BodyRec* b = impl_->body(id);
    if (!b) return {};
    const btTransform& now = b->rb->getWorldTransform();
    if (b->motion() != Motion::Dynamic || b->desc.interpolation == Interpolation::None)
        return to_pose(now);
    alpha = std::clamp(std::isfinite(alpha) ? alpha : 0.0f, 0.0f, 1.0f);
    if (b->desc.interpolation == Interpolation::Extrapolate) {
        btTransform ahead;
        btTransformUtil::integrateTransform(now, b->rb->getLinearVelocity(),
                                            b->rb->getAngularVelocity(), alpha * impl_->last_dt,
                                            ahead);
        return to_pose(ahead);
    }
    Pose p;
    p.position = to_glm(b->previous.getOrigin().lerp(now.getOrigin(), alpha));
    p.rotation = to_glm(b->previous.getRotation().slerp(now.getRotation(), alpha));
    return p;
}

void World::set_pose(BodyId id, const Pose& pose) {
    BodyRec* b = impl_->body(id);
    if (!b) return;
    if (!finite(pose.position) || !finite(pose.rotation)) {
        log_bad("pose ignored", "it is not finite");
        return;
    }
    btTransform t = to_bt(pose);
    btRigidBody& rb = *b->rb;
    // The motion state carries a kinematic body's target into the step (its velocity comes from
    // the move); the world transform follows at once so queries see the new place.
    b->motion_state->setWorldTransform(t);
    rb.setWorldTransform(t);
    if (b->motion() != Motion::Kinematic) {
        rb.setInterpolationWorldTransform(t);
        b->previous = t;
    }
    if (b->motion() == Motion::Dynamic) rb.activate(true);
    if (b->in_world) impl_->world->updateSingleAabb(&rb);
    impl_->sync_triggers(*b);
}

glm::vec3 World::velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? to_glm(b->rb->getLinearVelocity()) : glm::vec3(0.0f);
}

void World::set_velocity(BodyId id, glm::vec3 v) {
    BodyRec* b = impl_->body(id);
    if (!b || b->motion() != Motion::Dynamic || !finite(v)) return;
    b->rb->setLinearVelocity(to_bt(v) * b->rb->getLinearFactor());
    b->rb->activate(true);
}

glm::vec3 World::angular_velocity(BodyId id) const {
    const BodyRec* b = impl_->body(id);
    return b ? to_glm(b->rb->getAngularVelocity()) : glm::vec3(0.0f);
}

void World::set_angular_velocity(BodyId id, glm::vec3 w) {
    BodyRec* b = impl_->body(id);
    if (!b || b->motion() != Motion::Dynamic || !finite(w)) return;
    btVector3 v = to_bt(w) * b->rb->getAngularFactor();
    float len = v.length();
    if (len > b->desc.max_angular_velocity) v *= b->desc.max_angular_velocity / len;
    b->rb->setAngularVelocity(v);
    b->rb->activate(true);
}

void World::add_force(BodyId id, glm::vec3 f, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->motion() != Motion::Dynamic || !finite(f)) return;
    btVector3 v = to_bt(f);
    float m = b->desc.mass;
    switch (mode) {
        case ForceMode::Force:
            b->rb->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            b->rb->applyCentralForce(v * m);
            break;
        case ForceMode::Impulse:
            b->rb->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            b->rb->applyCentralImpulse(v * m);
            break;
    }
    b->rb->activate(true);
}

void World::add_force_at(BodyId id, glm::vec3 f, glm::vec3 point, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->motion() != Motion::Dynamic || !finite(f) || !finite(point)) return;
    btVector3 v = to_bt(f);
    btVector3 rel = to_bt(point) - b->rb->getCenterOfMassPosition();
    float m = b->desc.mass;
    switch (mode) {
        case ForceMode::Force:
            b->rb->applyForce(v, rel);
            break;
        case ForceMode::Acceleration:
            b->rb->applyForce(v * m, rel);
            break;
        case ForceMode::Impulse:
            b->rb->applyImpulse(v, rel);
            break;
        case ForceMode::VelocityChange:
            b->rb->applyImpulse(v * m, rel);
            break;
    }
    b->rb->activate(true);
}

void World::add_torque(BodyId id, glm::vec3 t, ForceMode mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->motion() != Motion::Dynamic || !finite(t)) return;
    btVector3 v = to_bt(t);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Mass-free modes: scale by the world inertia so the angular change is exactly `t`.
        btMatrix3x3 inv = b->rb->getInvInertiaTensorWorld();
        if (inv.determinant() != 0) v = inv.inverse() * v;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->rb->applyTorque(v);
    else
        b->rb->applyTorqueImpulse(v);
    b->rb->activate(true);
}

#define PF_BODY_GET(name, type, expr, fallback) \
    type World::name(BodyId id) const {         \
        const BodyRec* b = impl_->body(id);     \
        return b ? (expr) : (fallback);         \
    }

PF_BODY_GET(mass, float, b->desc.mass, 0.0f)
PF_BODY_GET(drag, float, b->desc.drag, 0.0f)
PF_BODY_GET(angular_drag, float, b->desc.angular_drag, 0.0f)
PF_BODY_GET(use_gravity, bool, b->desc.use_gravity, false)
PF_BODY_GET(kinematic, bool, b->desc.kinematic, false)
PF_BODY_GET(is_static, bool, b->motion() == Motion::Static, false)
PF_BODY_GET(constraints, uint32_t, b->desc.constraints, 0u)
PF_BODY_GET(collision_detection, CollisionDetection, b->desc.collision_detection,
            CollisionDetection::Discrete)
PF_BODY_GET(interpolation, Interpolation, b->desc.interpolation, Interpolation::None)
PF_BODY_GET(max_angular_velocity, float, b->desc.max_angular_velocity, 0.0f)
PF_BODY_GET(user, void*, b->desc.user, nullptr)
PF_BODY_GET(user_id, uint64_t, b->desc.user_id, 0u)
PF_BODY_GET(sleeping, bool,
            b->motion() == Motion::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING, false)
#undef PF_BODY_GET

void World::set_mass(BodyId id, float mass) {
    BodyRec* b = impl_->body(id);
    if (!b || !std::isfinite(mass) || mass < 0) return;
    b->desc.mass = mass;
    impl_->rebuild(*b);
}
void World::set_drag(BodyId id, float drag) {
    if (BodyRec* b = impl_->body(id); b && std::isfinite(drag)) b->desc.drag = std::max(0.0f, drag);
}
void World::set_angular_drag(BodyId id, float drag) {
    if (BodyRec* b = impl_->body(id); b && std::isfinite(drag))
        b->desc.angular_drag = std::max(0.0f, drag);
}
void World::set_use_gravity(BodyId id, bool use) {
    BodyRec* b = impl_->body(id);
    if (!b || b->desc.use_gravity == use) return;
    b->desc.use_gravity = use;
    impl_->apply_gravity(*b);
    if (b->motion() == Motion::Dynamic) b->rb->activate(true);
}
void World::set_kinematic(BodyId id, bool kinematic) {
    BodyRec* b = impl_->body(id);
    if (!b || b->desc.kinematic == kinematic) return;
    b->desc.kinematic = kinematic;
    // A body leaving kinematic starts where it was last put, at rest.
    b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
    b->previous = b->rb->getWorldTransform();
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    impl_->rebuild(*b);
}
void World::set_constraints(BodyId id, uint32_t bits) {
    if (BodyRec* b = impl_->body(id)) {
        b->desc.constraints = bits & freeze::All;
        impl_->apply_constraints(*b);
    }
}
void World::set_collision_detection(BodyId id, CollisionDetection mode) {
    BodyRec* b = impl_->body(id);
    if (!b || b->desc.collision_detection == mode) return;
    b->desc.collision_detection = mode;
    impl_->rebuild(*b);
}
void World::set_interpolation(BodyId id, Interpolation mode) {
    if (BodyRec* b = impl_->body(id)) b->desc.interpolation = mode;
}
void World::set_max_angular_velocity(BodyId id, float w) {
    if (BodyRec* b = impl_->body(id); b && w >= 0) b->desc.max_angular_velocity = w;
}
void World::wake_up(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (b && b->motion() == Motion::Dynamic) b->rb->activate(true);
}
void World::sleep(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (!b || b->motion() != Motion::Dynamic) return;
    b->rb->setLinearVelocity(btVector3(0, 0, 0));
    b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->setActivationState(ISLAND_SLEEPING);
}
void World::set_user(BodyId id, void* user, uint64_t user_id) {
    if (BodyRec* b = impl_->body(id)) {
        b->desc.user = user;
        b->desc.user_id = user_id;
    }
}
std::vector<ColliderId> World::colliders(BodyId id) const {
    std::vector<ColliderId> out;
    if (const BodyRec* b = impl_->body(id)) {
        for (uint32_t slot : b->colliders) out.push_back(impl_->colliders[slot]->id());
    }
    return out;
}

// --- World: colliders ---------------------------------------------------------------------

ColliderId World::add_collider(BodyId body, const ColliderDesc& desc) {
    Impl& im = *impl_;
    BodyRec* b = im.body(body);
    if (!b) {
        log_bad("collider not made", "its body does not exist");
        return {};
    }
    std::string error = shape_error(desc.shape);
    if (error.empty() && !LayerTable::valid(desc.layer))
        error = "layer " + std::to_string(desc.layer) + " is not 0..31";
    if (error.empty() && (!finite(desc.center) || !finite(desc.rotation)))
        error = "its local pose is not finite";
    if (!error.empty()) {
        log_bad("collider not made", error);
        return {};
    }
    uint32_t slot;
    if (!im.free_colliders.empty()) {
        slot = im.free_colliders.back();
        im.free_colliders.pop_back();
    } else {
        slot = uint32_t(im.colliders.size());
        im.colliders.push_back(std::make_unique<ColliderRec>());
        im.colliders.back()->slot = slot;
    }
    ColliderRec& c = *im.colliders[slot];
    c.world = &im;
    c.alive = true;
    c.body = b->slot;
    c.desc = desc;
    c.in_compound = false;
    c.warned_dynamic_mesh = false;
    c.trigger_in_world = false;
    build_shape(c);
    b->colliders.push_back(slot);
    ++im.live_colliders;
    im.rebuild(*b);
    return c.id();
}

void World::remove_collider(ColliderId id) {
    ColliderRec* c = impl_->collider(id);
    if (!c) return;
    BodyRec& b = *impl_->bodies[c->body];
    impl_->remove_from_world(b);
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
    std::erase(b.colliders, c->slot);
    impl_->destroy_collider_record(*c);
    impl_->rebuild(b);
}

bool World::alive(ColliderId id) const {
    return impl_->collider(id) != nullptr;
}
size_t World::collider_count() const {
    return impl_->live_colliders;
}

BodyId World::body_of(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? impl_->bodies[c->body]->id() : BodyId{};
}

bool World::enabled(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->desc.enabled;
}
void World::set_enabled(ColliderId id, bool on) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->desc.enabled == on) return;
    c->desc.enabled = on;
    impl_->rebuild(*impl_->bodies[c->body]);
}
bool World::trigger(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c && c->desc.trigger;
}
void World::set_trigger(ColliderId id, bool on) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->desc.trigger == on) return;
    c->desc.trigger = on;
    impl_->forget_pairs(id);  // a contact does not turn into a trigger pair or back
    impl_->rebuild(*impl_->bodies[c->body]);
}
int World::layer(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->desc.layer : -1;
}
void World::set_layer(ColliderId id, int layer) {
    ColliderRec* c = impl_->collider(id);
    if (!c || c->desc.layer == layer) return;
    if (!LayerTable::valid(layer)) {
        log_bad("layer ignored", std::to_string(layer) + " is not 0..31");
        return;
    }
    c->desc.layer = layer;
    impl_->rebuild(*impl_->bodies[c->body]);
}
void World::set_local_pose(ColliderId id, glm::vec3 center, glm::quat rotation) {
    ColliderRec* c = impl_->collider(id);
    if (!c || !finite(center) || !finite(rotation)) return;
    c->desc.center = center;
    c->desc.rotation = rotation;
    impl_->rebuild(*impl_->bodies[c->body]);
}
bool World::set_shape(ColliderId id, const Shape& shape) {
    ColliderRec* c = impl_->collider(id);
    if (!c) return false;
    std::string error = shape_error(shape);
    if (!error.empty()) {
        log_bad("shape not changed", error);
        return false;
    }
    BodyRec& b = *impl_->bodies[c->body];
    impl_->remove_from_world(b);  // nothing may point at the old shape while it goes
    if (c->trigger_compound) {
        while (c->trigger_compound->getNumChildShapes() > 0)
            c->trigger_compound->removeChildShapeByIndex(0);
    }
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
    c->desc.shape = shape;
    c->warned_dynamic_mesh = false;
    build_shape(*c);
    impl_->rebuild(b);
    return true;
}
glm::vec3 World::world_center(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? to_glm(impl_->collider_transform(*c).getOrigin()) : glm::vec3(0.0f);
}
void World::set_surface(ColliderId id, float friction, float bounciness) {
    ColliderRec* c = impl_->collider(id);
    if (!c || !std::isfinite(friction) || !std::isfinite(bounciness)) return;
    c->desc.friction = std::max(0.0f, friction);
    c->desc.bounciness = std::clamp(bounciness, 0.0f, 1.0f);
}
void* World::user(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->desc.user : nullptr;
}
uint64_t World::user_id(ColliderId id) const {
    const ColliderRec* c = impl_->collider(id);
    return c ? c->desc.user_id : 0;
}
void World::set_user(ColliderId id, void* user, uint64_t user_id) {
    if (ColliderRec* c = impl_->collider(id)) {
        c->desc.user = user;
        c->desc.user_id = user_id;
    }
}

}  // namespace pf::physics
