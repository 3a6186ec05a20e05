// Bodies: their records, how a body's compound, mass and filters are rebuilt from its colliders,
// and the World calls that make, move, push and set them.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/physics/world.h"
#include "platform/physics/world_impl.h"

namespace pf::physics {

// Turns a BodyId into a live record and drives the Bullet rigid body it owns. Public calls look
// the id up first and do nothing, or return a default, when it is stale. Changes to mass, motion
// type or collision mode are stored in desc and then go through rebuild(), which takes the body
// out of the world, refills it and puts it back; lighter changes such as velocity or gravity go
// straight to Bullet. Slots are reused, so destroy_body() moves the generation on and old ids stop
// matching. Records sit behind unique_ptr, so a BodyRec pointer survives growth of the vector.
BodyRec* World::Impl::body(BodyId id) {
    if (id.generation == 0 || id.index >= bodies.size()) return nullptr;
    BodyRec* b = bodies[id.index].get();
    return b->alive && b->generation == id.generation ? b : nullptr;
}
const BodyRec* World::Impl::body(BodyId id) const {
    return const_cast<World::Impl*>(this)->body(id);
}

btTransform World::Impl::body_transform(const BodyRec& b) const {
    return b.rb->getWorldTransform();
}

// The in_world flags make this harmless to call twice or on a body not yet added. It must run
// before shapes are swapped or freed, because Bullet holds raw pointers to the objects and,
// through them, to their shapes.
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

// Bullet turns this acceleration into a force using the body's current mass, so rebuild() calls it
// after setMassProps().
void World::Impl::apply_gravity(BodyRec& b) {
    bool on = b.desc.use_gravity && b.motion() == Motion::Dynamic;
    b.rb->setGravity(on ? to_bt(gravity) : btVector3(0, 0, 0));
}

// A frozen axis gets factor 0, which stops forces and impulses from moving the body along it.
// Motion already under way is masked too: with PositionY frozen, a velocity of (3, -2, 1) becomes
// (3, 0, 1).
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

// Trigger objects are separate from the rigid body, so Bullet does not carry them along when it
// moves. They take the body's own transform because the collider's local pose is already inside
// trigger_compound. The bounds are refreshed so that the broadphase sees the new place at once.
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

// Brings the Bullet side in line with desc and the collider list. The body must be out of the
// world while its shapes, flags and filter bits change; adding it back makes the broadphase judge
// its pairs afresh. A body that stays dynamic keeps its velocity apart from frozen axes, but it is
// woken.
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
        // A moving triangle mesh is left out of the compound, so it adds neither contacts nor
        // layer bits. The warning flag keeps repeated rebuilds from filling the log.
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
        // The bits are unions over the solid colliders: layers 0 and 3 give 1 | 8 = 9. This is a
        // coarse test for the pair filter, and child_pair_allowed() then decides for each pair of
        // colliders. With no solid collider both masks stay 0 and the body pairs with nothing.
        b.layer_bits |= 1u << c.desc.layer;
        b.collide_bits |= layers.collision_mask(c.desc.layer);
    }
    // Adding a child only grows the compound's bounds, so they are recomputed to drop the space of
    // children removed above.
    b.compound->recalculateLocalAabb();

    btRigidBody& rb = *b.rb;
    // Bullet calls the contact-added callback for a pair only if one of its objects carries this
    // flag.
    int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Flags left from an earlier motion type are cleared first. setMassProps() below sets the
    // static flag again when the mass is 0.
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

    // Needs at least one solid child, since the sizes below come from the compound's bounds. Every
    // mode other than Discrete is treated the same here.
    bool continuous = motion == Motion::Dynamic &&
                      b.desc.collision_detection != CollisionDetection::Discrete &&
                      b.compound->getNumChildShapes() > 0;
    if (continuous) {
        btVector3 mn, mx;
        b.compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = (mx - mn) * 0.5f;
        // The thinnest half extent sets the scale. Half extents of 0.5, 0.1 and 1 give 0.1, so
        // sweeping starts once a step moves the body more than 0.05, with a sphere of radius 0.08.
        // The floor of 0.005 keeps the threshold above zero, because Bullet reads zero as sweeping
        // turned off.
        float smallest = std::max(0.005f, std::min({e.x(), e.y(), e.z()}));
        rb.setCcdMotionThreshold(0.5f * smallest);
        rb.setCcdSweptSphereRadius(0.8f * smallest);
    } else {
        rb.setCcdMotionThreshold(0);
        rb.setCcdSweptSphereRadius(0);
    }

    // The groups are left wide open because the pair filter decides by layer and motion type. It
    // reads layer_bits and collide_bits, so both must be final before the body is added.
    world->addRigidBody(&rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.in_world = true;
    if (motion == Motion::Kinematic) {
        // Bullet derives a kinematic body's velocity from its motion state only while it is not
        // asleep, so it must never fall asleep.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else if (motion == Motion::Dynamic) {
        // A plain setActivationState() cannot leave DISABLE_DEACTIVATION, so a body that was
        // kinematic until now has to be forced back to the normal state.
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }

    for (uint32_t slot : b.colliders) {
        ColliderRec& c = *colliders[slot];
        if (!c.desc.enabled || !c.desc.trigger) continue;
        // The object is made on first use and kept while the collider is disabled or solid. Its
        // user indices hold the collider slot and the kind of object, which PairFilter::owner()
        // uses to find the record again.
        if (!c.trigger_object) {
            c.trigger_compound = std::make_unique<btCompoundShape>();
            c.trigger_object = std::make_unique<btCollisionObject>();
            c.trigger_object->setUserIndex(int(c.slot));
            c.trigger_object->setUserIndex2(kTriggerObject);
        }
        while (c.trigger_compound->getNumChildShapes() > 0)
            c.trigger_compound->removeChildShapeByIndex(0);
        // The compound wrapper exists to apply the collider's local pose, so the object itself can
        // share the body's transform.
        c.trigger_compound->addChildShape(c.local(), c.shape.get());
        c.trigger_object->setCollisionShape(c.trigger_compound.get());
        c.trigger_object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                            btCollisionObject::CF_KINEMATIC_OBJECT |
                                            btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        c.trigger_object->setWorldTransform(body_transform(b));
        world->addCollisionObject(c.trigger_object.get(), btBroadphaseProxy::AllFilter,
                                  btBroadphaseProxy::AllFilter);
        // Bullet skips a pair when both sides are inactive. Keeping the trigger active lets it go
        // on noticing a body that has fallen asleep inside it.
        c.trigger_object->forceActivationState(DISABLE_DEACTIVATION);
        c.trigger_in_world = true;
    }
}

// --- World: bodies ------------------------------------------------------------------------

BodyId World::create_body(const BodyDesc& desc_in) {
    BodyDesc desc = desc_in;
    // A bad pose or mass refuses the body and returns an empty id, whereas bad drag or spin limits
    // below are replaced by usable values.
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
    // Written as a negated test so that NaN is caught along with negative values. Infinity passes
    // and means no cap.
    if (!(desc.max_angular_velocity >= 0)) desc.max_angular_velocity = 7.0f;
    desc.constraints &= freeze::All;

    Impl& im = *impl_;
    uint32_t slot;
    // Takes the most recently freed slot first. The record keeps its generation from
    // destroy_body(), so ids from its earlier life do not match.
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
    // Starting from the same pose keeps render_pose() from blending out of whatever the slot held
    // before.
    b.previous = t;
    b.pre_step_velocity = btVector3(0, 0, 0);
    b.motion_state = std::make_unique<btDefaultMotionState>(t);
    b.compound = std::make_unique<btCompoundShape>();
    // The rigid body keeps raw pointers to the motion state and compound, so both must exist first
    // and outlive it. Mass 0 is a placeholder until rebuild() sets the real one.
    btRigidBody::btRigidBodyConstructionInfo info(0, b.motion_state.get(), b.compound.get());
    info.m_linearDamping = 0;  // drag is applied by step() as v / (1 + drag dt)
    info.m_angularDamping = 0;
    b.rb = std::make_unique<btRigidBody>(info);
    b.rb->setUserIndex(int(slot));
    b.rb->setUserIndex2(kBodyObject);
    // Without this flag, adding a dynamic body to the world would overwrite the gravity
    // apply_gravity() has just set, and use_gravity = false would have no effect.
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
    // Order matters: leave the world, empty the compound, then free the collider shapes it pointed
    // to, and free the rigid body before the compound and motion state it uses.
    impl_->remove_from_world(*b);
    while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(0);
    for (uint32_t slot : b->colliders) impl_->destroy_collider_record(*impl_->colliders[slot]);
    b->colliders.clear();
    b->rb.reset();
    b->compound.reset();
    b->motion_state.reset();
    b->alive = false;
    // Generation 0 marks an id that refers to nothing, so a counter that wraps goes to 1 instead.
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

// Interpolate trails the simulation and Extrapolate runs ahead of it. Other motion types and
// Interpolation::None give the current pose unblended.
Pose World::render_pose(BodyId id, float alpha) const {
    const BodyRec* b = impl_->body(id);
    if (!b) return {};
    const btTransform& now = b->rb->getWorldTransform();
    if (b->motion() != Motion::Dynamic || b->desc.interpolation == Interpolation::None)
        return to_pose(now);
    // An alpha that is not finite counts as 0, and values outside 0 to 1 are clamped.
    alpha = std::clamp(std::isfinite(alpha) ? alpha : 0.0f, 0.0f, 1.0f);
    if (b->desc.interpolation == Interpolation::Extrapolate) {
        btTransform ahead;
        // Predicts from the current velocities: at 3 units per second, a last step of 0.02 s and
        // alpha 0.5, the body is shown 0.03 units ahead.
        btTransformUtil::integrateTransform(now, b->rb->getLinearVelocity(),
                                            b->rb->getAngularVelocity(), alpha * impl_->last_dt,
                                            ahead);
        return to_pose(ahead);
    }
    Pose p;
    // With x at 2 before the step and 4 after it, alpha 0.25 shows 2.5.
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
    // This is a teleport, so both history transforms jump too and nothing is blended across the
    // gap. A kinematic body keeps its old interpolation transform, because Bullet measures its
    // velocity from there: 0.1 units in a 0.02 s step is 5 units per second.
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
    // The factor drops the parts along frozen axes, so a caller cannot push a constrained body
    // through this route.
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
    // Frozen axes are removed before the length is measured, so they do not use up the limit. With
    // Z frozen and a cap of 5, (6, 8, 24) becomes (6, 8, 0) with length 10 and ends as (3, 4, 0).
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
    // Forces build up and act over the step, while impulses change the velocity at once. The
    // mass-free modes multiply by mass to cancel Bullet's division: a change of 3 on mass 2 is an
    // impulse of 6, which gives 3 again.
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
    // Bullet wants the offset from the centre of mass in world axes. An impulse of (0, 5, 0)
    // applied 2 units along X also gives an angular impulse of (0, 0, 10).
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
        // A singular inverse tensor, as when an axis has no inverse inertia, cannot be inverted,
        // so the torque is then passed on unscaled.
        if (inv.determinant() != 0) v = inv.inverse() * v;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->rb->applyTorque(v);
    else
        b->rb->applyTorqueImpulse(v);
    b->rb->activate(true);
}

// Each getter evaluates expr only for a live body, so expr may use b without a null check; a stale
// id gives the fallback.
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
    // Inertia is computed from the compound and the mass together, so a new mass needs the full
    // rebuild.
    impl_->rebuild(*b);
}
void World::set_drag(BodyId id, float drag) {
    // Nothing has to be sent to Bullet, whose own damping was set to 0 at creation.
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
    // A sleeping body would otherwise hang where it is after gravity is switched on.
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
    // rebuild() swaps the mass, flags and activation state. The transforms and velocities were
    // reset first so that no motion from the old mode carries over.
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
    // The comparison also rejects NaN. The new limit applies to later calls and does not slow the
    // present spin here.
    if (BodyRec* b = impl_->body(id); b && w >= 0) b->desc.max_angular_velocity = w;
}
void World::wake_up(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (b && b->motion() == Motion::Dynamic) b->rb->activate(true);
}
void World::sleep(BodyId id) {
    BodyRec* b = impl_->body(id);
    if (!b || b->motion() != Motion::Dynamic) return;
    // Velocities are cleared first so that the body is at rest when something wakes it.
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
    // Returns a copy in the order the colliders were added, so the caller may remove colliders
    // while walking it.
    std::vector<ColliderId> out;
    if (const BodyRec* b = impl_->body(id)) {
        for (uint32_t slot : b->colliders) out.push_back(impl_->colliders[slot]->id());
    }
    return out;
}

}  // namespace pf::physics
