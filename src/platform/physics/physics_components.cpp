/*
 * Ties the Rigidbody and Collider components to the world of the current PhysicsSystem. Enabling a
 * component creates its body or collider there from its fields, and disabling removes it again.
 * fixed_step() carries moves made by the game from the transforms to the bodies, steps the world,
 * writes the new poses back and then delivers the step's events to behaviours. A component holds
 * an id into the world and the world holds the component's address as its user pointer, so a
 * component must be taken out before it is destroyed. Without a system, setters keep their fields
 * and the other calls do nothing or return defaults.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/layers.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace pf {
namespace {

// The newest system, or null when there is none. The components look it up on each call instead of
// storing it, so they may outlive the system.
PhysicsSystem* g_system = nullptr;

physics::World* world() { return g_system ? &g_system->world() : nullptr; }

physics::Pose pose_of(const Object& o) { return {o.transform().position(), o.transform().rotation()}; }

// Compares with a tolerance of a micrometre per axis and roughly a thousandth of a radian. The
// absolute value of the dot product is used because q and -q are the same rotation. A NaN fails
// both comparisons and so counts as a different pose.
bool same_pose(const physics::Pose& a, const physics::Pose& b) {
    return glm::all(glm::lessThan(glm::abs(a.position - b.position), glm::vec3(1e-6f))) &&
           std::abs(std::abs(glm::dot(a.rotation, b.rotation)) - 1.0f) < 1e-7f;
}

// Collider ↔ id: the collider's user pointer is the component, valid while attached.
Collider* collider_of(physics::ColliderId id) {
    physics::World* w = world();
    return w ? static_cast<Collider*>(w->user(id)) : nullptr;
}

// Game values reach the world only when they are numbers: a NaN or infinity in a velocity, force
// or query would spread through the solver or broadphase. A bad value is logged at the call that
// brought it, naming the call (and the object), and the call does nothing.
bool is_finite(float v) {
    return std::isfinite(v);
}
bool is_finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool is_finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

void log_not_finite(const char* call, const Object* owner, const char* what) {
    std::string text = call;
    if (owner) text += " on \"" + owner->name() + "\"";
    text += ": ";
    text += what;
    text += " is not finite";
    log_error(text);
}

template <typename T>
bool check(const char* call, const Object* owner, const char* what, const T& v) {
    // The overload of is_finite follows from T, so the same check serves floats, vectors and
    // quaternions.
    if (is_finite(v)) return true;
    log_not_finite(call, owner, what);
    return false;
}

// A query's reach: any number up to +infinity (the default, no limit); NaN and -infinity are bad.
bool check_reach(const char* call, float max_distance) {
    if (!std::isnan(max_distance) && max_distance != -std::numeric_limits<float>::infinity())
        return true;
    log_error(std::string(call) + ": max distance is not a number up to infinity");
    return false;
}

}  // namespace

// ---------------------------------------------------------------- system

PhysicsSystem::PhysicsSystem() {
    g_system = this;
    sync_layer_names();
}

PhysicsSystem::~PhysicsSystem() {
    // Leaves the pointer alone when a newer system has already replaced this one.
    if (g_system == this) g_system = nullptr;
}

PhysicsSystem* PhysicsSystem::current() { return g_system; }

void PhysicsSystem::sync_layer_names() {
    // Copies the names only; which layers collide is left as it is in the world's table.
    for (int i = 0; i < 32; ++i) world_.layers().set_name(i, pf::layer_name(i));
}

void PhysicsSystem::add(Rigidbody* rb) {
    // Listing a body twice would move and write it back twice per step.
    if (std::find(bodies_.begin(), bodies_.end(), rb) == bodies_.end()) bodies_.push_back(rb);
}
void PhysicsSystem::remove(Rigidbody* rb) { std::erase(bodies_, rb); }
void PhysicsSystem::add_static(Collider* c) {
    if (std::find(statics_.begin(), statics_.end(), c) == statics_.end()) statics_.push_back(c);
}
void PhysicsSystem::remove_static(Collider* c) { std::erase(statics_, c); }

void PhysicsSystem::fixed_step() {
    // Bodies follow their transforms where the game moved them.
    for (Rigidbody* rb : bodies_) {
        if (!world_.alive(rb->body_)) continue;
        const physics::Pose now = pose_of(rb->object());
        // A kinematic body takes its transform's pose on every step. A dynamic one is placed only
        // when its transform differs from last_pose_, the pose last exchanged with the world. For
        // example, if the last step left it at y = 5 and the transform still says 5, the
        // simulation goes on undisturbed; if the game has set 8, the body jumps to 8 before this
        // step.
        if (rb->isKinematic || !rb->has_last_pose_ || !same_pose(now, rb->last_pose_)) {
            world_.set_pose(rb->body_, now);
            if (!rb->isKinematic) rb->last_pose_ = now, rb->has_last_pose_ = true;
        }
    }
    for (Collider* c : statics_) {
        if (!world_.alive(c->own_body_)) continue;
        const physics::Pose now = pose_of(c->object());
        // Static bodies keep no last pose of their own; the world's pose serves, since only this
        // line moves them after creation.
        if (!same_pose(now, world_.pose(c->own_body_))) world_.set_pose(c->own_body_, now);
    }
    world_.step(Time::fixed_delta_time());
    for (Rigidbody* rb : bodies_) {
        // Kinematic and static bodies are driven by their transforms, so nothing is written back
        // for them.
        if (rb->isKinematic || !world_.alive(rb->body_) || world_.is_static(rb->body_)) continue;
        const physics::Pose p = world_.pose(rb->body_);
        rb->object().transform().set_position_and_rotation(p.position, p.rotation);
        // Remembering the pose just written keeps the next step from taking it for a move made by
        // the game.
        rb->last_pose_ = p;
        rb->has_last_pose_ = true;
    }
    // Callbacks may destroy or disable anything: copy the events first.
    const std::vector<physics::Event> events = world_.events();
    // Runs after all the transforms are written, so a callback sees every body where this step
    // left it.
    for (const auto& e : events) deliver(e);
}

namespace {

// Behaviours that hear about a collider: those on its object, and on its body's object.
std::vector<Ref<Behaviour>> listeners_of(Collider* c) {
    std::vector<Ref<Behaviour>> out;
    if (!c) return out;
    auto add_from = [&](Object& o) {
        for (auto& comp : o.components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()))
                if (!dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b)) out.emplace_back(b);
    };
    add_from(c->object());
    // When the body sits on the collider's own object its behaviours are already listed, and
    // adding them again would call each one twice.
    if (Rigidbody* rb = c->attached_rigidbody(); rb && &rb->object() != &c->object())
        add_from(rb->object());
    return out;
}

Collision make_collision(Collider* other, const physics::Event& e, bool flip) {
    Collision col;
    col.collider = other;
    col.rigidbody = other ? other->attached_rigidbody() : nullptr;
    col.gameObject = other ? &other->object() : nullptr;
    // The event is told from side a: velocity of a minus b, normals from b towards a. For side b
    // both turn round. A ball a falling at 5 m/s onto ground b gives (0, -5, 0) with normal (0, 1,
    // 0); the ground's listeners get (0, 5, 0) and (0, -1, 0).
    col.relativeVelocity = flip ? -e.relative_velocity : e.relative_velocity;
    col.impulse = e.impulse;
    for (const auto& p : e.points) col.contacts.push_back({p.point, flip ? -p.normal : p.normal, p.separation});
    return col;
}

}  // namespace

void PhysicsSystem::deliver(const physics::Event& e) {
    // Ids are turned into components only now, so an event is dropped when an earlier callback has
    // taken one of its colliders out of the world.
    Ref<Collider> a(collider_of(e.collider_a)), b(collider_of(e.collider_b));
    if (!a || !b) return;
    auto to_side = [&](Ref<Collider>& self, Ref<Collider>& other, bool flip) {
        if (!self || !other) return;
        for (auto& ref : listeners_of(self.get())) {
            Behaviour* beh = ref.get();
            // Checked before each call, because the listener before this one may have destroyed or
            // disabled this behaviour or the other collider.
            if (!beh || !beh->is_active_and_enabled() || !other) continue;
            if (e.kind == physics::EventKind::Trigger) {
                switch (e.phase) {
                    case physics::EventPhase::Enter: beh->OnTriggerEnter(*other); break;
                    case physics::EventPhase::Stay: beh->OnTriggerStay(*other); break;
                    case physics::EventPhase::Exit: beh->OnTriggerExit(*other); break;
                }
            } else {
                const Collision col = make_collision(other.get(), e, flip);
                switch (e.phase) {
                    case physics::EventPhase::Enter: beh->OnCollisionEnter(col); break;
                    case physics::EventPhase::Stay: beh->OnCollisionStay(col); break;
                    case physics::EventPhase::Exit: beh->OnCollisionExit(col); break;
                }
            }
        }
    };
    // Contact normals point from b towards a; a's listeners see them as they are.
    to_side(a, b, false);
    // The second side is still skipped if a callback on the first one destroyed either collider;
    // to_side() tests both again.
    to_side(b, a, true);
}

// ---------------------------------------------------------------- rigidbody

void Rigidbody::ensure_body() {
    physics::World* w = world();
    // Reached from OnEnable() and from Collider::attach(), whichever runs first; the later call
    // finds the body alive and changes nothing.
    if (!w || w->alive(body_)) return;
    physics::BodyDesc d;
    d.pose = pose_of(object());
    d.mass = mass;
    d.drag = drag;
    d.angular_drag = angularDrag;
    d.use_gravity = useGravity;
    d.kinematic = isKinematic;
    d.constraints = uint32_t(constraints);
    // Content stores plain integers, so a value outside the enum is brought to its nearest end: 7
    // becomes 3 and -1 becomes 0.
    d.collision_detection = physics::CollisionDetection(std::clamp(collisionDetectionMode, 0, 3));
    d.interpolation = physics::Interpolation(std::clamp(interpolation, 0, 2));
    d.user = this;
    body_ = w->create_body(d);
    // The body starts at the transform's pose, so the first step does not see a move.
    last_pose_ = d.pose;
    has_last_pose_ = true;
    g_system->add(this);
}

void Rigidbody::OnEnable() {
    ensure_body();
    // Colliders below that were waiting for this body (or lost it) join it now.
    for (Collider* c : object().get_components_in_children<Collider>())
        if (c->is_active_and_enabled() && c->attached_rigidbody() == this &&
            c->body_owner_ != this) {
            // A collider enabled before this body may have a static body of its own. Detaching
            // destroys that one, and attach() then finds this Rigidbody as the nearest.
            c->detach();
            c->attach();
        }
}

void Rigidbody::OnDisable() {
    // The colliders go first, while their body still exists. Each forgets its ids and owner here,
    // so that OnEnable() can attach it afresh.
    for (Collider* c : object().get_components_in_children<Collider>(true))
        if (c->body_owner_ == this) c->detach();
    if (physics::World* w = world()) w->destroy_body(body_);
    body_ = {};
    if (g_system) g_system->remove(this);
}

// Harmless after an earlier OnDisable(): no collider names this owner any more and the emptied id
// is inert.
void Rigidbody::OnDestroy() { OnDisable(); }

// Declares w for the lines that follow and returns early when there is no system or no living
// body. It expands to two statements, so it must stand directly in a function's block and not
// under an if without braces. Void functions pass an empty argument.
#define PF_BODY_OR(value) \
    physics::World* w = world(); \
    if (!w || !w->alive(body_)) return value

glm::vec3 Rigidbody::velocity() const {
    PF_BODY_OR(glm::vec3(0));
    return w->velocity(body_);
}
void Rigidbody::set_velocity(glm::vec3 v) {
    // The value is checked before the body, so a bad one is logged even while the component has no
    // body. A good one is then dropped, since velocity has no field to keep it in.
    if (!check("Rigidbody.set_velocity", &object(), "velocity", v)) return;
    PF_BODY_OR();
    w->set_velocity(body_, v);
}
glm::vec3 Rigidbody::angular_velocity() const {
    PF_BODY_OR(glm::vec3(0));
    return w->angular_velocity(body_);
}
void Rigidbody::set_angular_velocity(glm::vec3 v) {
    if (!check("Rigidbody.set_angular_velocity", &object(), "angular velocity", v)) return;
    PF_BODY_OR();
    w->set_angular_velocity(body_, v);
}
void Rigidbody::set_kinematic(bool k) {
    isKinematic = k;
    PF_BODY_OR();
    // While kinematic, the steps do not update last_pose_. It is brought up to date here and the
    // body placed to match, so that the simulation starts from where the object is now.
    if (!k) {
        last_pose_ = pose_of(object());
        has_last_pose_ = true;
        w->set_pose(body_, last_pose_);
    }
    w->set_kinematic(body_, k);
}
void Rigidbody::set_use_gravity(bool g) {
    useGravity = g;
    PF_BODY_OR();
    w->set_use_gravity(body_, g);
}
void Rigidbody::set_mass(float m) {
    if (!check("Rigidbody.set_mass", &object(), "mass", m)) return;
    // Stored before the body is looked up, so that a body created later by ensure_body() starts
    // with this mass. Drag, gravity and constraints work the same way.
    mass = m;
    PF_BODY_OR();
    w->set_mass(body_, m);
}
void Rigidbody::set_drag(float d) {
    if (!check("Rigidbody.set_drag", &object(), "drag", d)) return;
    drag = d;
    PF_BODY_OR();
    w->set_drag(body_, d);
}
void Rigidbody::set_constraints(int bits) {
    constraints = bits;
    PF_BODY_OR();
    w->set_constraints(body_, uint32_t(bits));
}
void Rigidbody::add_force(glm::vec3 f, physics::ForceMode mode) {
    if (!check("Rigidbody.AddForce", &object(), "force", f)) return;
    PF_BODY_OR();
    w->add_force(body_, f, mode);
}
void Rigidbody::add_force_at_position(glm::vec3 f, glm::vec3 p, physics::ForceMode mode) {
    if (!check("Rigidbody.AddForceAtPosition", &object(), "force", f) ||
        !check("Rigidbody.AddForceAtPosition", &object(), "position", p))
        return;
    PF_BODY_OR();
    w->add_force_at(body_, f, p, mode);
}
void Rigidbody::add_torque(glm::vec3 t, physics::ForceMode mode) {
    if (!check("Rigidbody.AddTorque", &object(), "torque", t)) return;
    PF_BODY_OR();
    w->add_torque(body_, t, mode);
}
void Rigidbody::add_explosion_force(float force, glm::vec3 centre, float radius, float upwards,
                                    physics::ForceMode mode) {
    constexpr const char* call = "Rigidbody.AddExplosionForce";
    if (!check(call, &object(), "force", force) || !check(call, &object(), "centre", centre) ||
        !check(call, &object(), "radius", radius) || !check(call, &object(), "upwards", upwards))
        return;
    PF_BODY_OR();
    const glm::vec3 at = w->pose(body_).position;
    glm::vec3 dir = at - centre;
    // Raises only the direction; the distance for the falloff is still measured from the real
    // centre. With the centre at the origin, the body at (0, 0, 4), upwards 3, radius 10 and force
    // 100, the direction is (0, 3, 4) / 5, the falloff 1 - 4/10 = 0.6 and the push (0, 36, 48).
    dir.y += upwards;
    const float dist = glm::length(at - centre);
    if (radius > 0 && dist > radius) return;
    // A radius of zero or less means no limit, with full force at any distance.
    const float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
    const float len = glm::length(dir);
    // A body exactly at the centre has no direction to be pushed in, and dividing by len would
    // give NaN.
    if (len < 1e-6f) return;
    w->add_force(body_, dir / len * force * falloff, mode);
}
void Rigidbody::move_position(glm::vec3 p) {
    if (!check("Rigidbody.MovePosition", &object(), "position", p)) return;
    // Only the transform changes here; the body follows at the start of the next fixed_step().
    object().transform().set_position(p);
}
void Rigidbody::move_rotation(glm::quat r) {
    if (!check("Rigidbody.MoveRotation", &object(), "rotation", r)) return;
    object().transform().set_rotation(r);
}
void Rigidbody::sleep() {
    PF_BODY_OR();
    w->sleep(body_);
}
void Rigidbody::wake_up() {
    PF_BODY_OR();
    w->wake_up(body_);
}
bool Rigidbody::is_sleeping() const {
    PF_BODY_OR(false);
    return w->sleeping(body_);
}

// ---------------------------------------------------------------- colliders

Rigidbody* Collider::attached_rigidbody() const {
    // Starts at the collider's own object and climbs. A disabled Rigidbody is passed over, so the
    // collider can belong to one further up.
    for (Transform* t = &object().transform(); t; t = t->parent())
        if (auto* rb = t->object().get_component<Rigidbody>(); rb && rb->is_active_and_enabled()) return rb;
    return nullptr;
}

void Collider::attach() {
    physics::World* w = world();
    // Makes a repeated attach harmless. To rebuild a living collider, detach it first as refresh()
    // does.
    if (!w || w->alive(collider_)) return;
    physics::ColliderDesc d;
    d.shape = shape();
    d.trigger = isTrigger;
    d.layer = object().layer();
    d.friction = friction;
    d.bounciness = bounciness;
    d.user = this;
    last_scale_ = object().transform().lossy_scale();
    Rigidbody* rb = attached_rigidbody();
    if (rb) {
        // The collider may be enabled before its Rigidbody, so the body is created on demand.
        rb->ensure_body();
        // The collider's pose in the body's frame.
        const Transform& bt = rb->object().transform();
        const glm::quat inv = glm::inverse(bt.rotation());
        // transform_point() has already applied the object's scale, so only the body's position
        // and rotation are undone. For a body at (10, 0, 0) facing +x, a collider centred at (10,
        // 0, 2) gets the local centre (-2, 0, 0), two metres to the body's left.
        d.center = inv * (object().transform().transform_point(center) - bt.position());
        d.rotation = inv * object().transform().rotation();
        collider_ = w->add_collider(rb->body_, d);
        body_owner_ = rb;
    } else {
        physics::BodyDesc b;
        b.pose = pose_of(object());
        // Zero mass makes the body static.
        b.mass = 0;
        b.user = this;
        own_body_ = w->create_body(b);
        // The body already carries the object's position and rotation, which leaves only the scale
        // to apply: centre (0, 1, 0) at scale 2 becomes (0, 2, 0).
        d.center = center * last_scale_;
        collider_ = w->add_collider(own_body_, d);
        body_owner_ = nullptr;
        // Only listed colliders are followed by fixed_step() when their object moves.
        g_system->add_static(this);
    }
}

void Collider::detach() {
    physics::World* w = world();
    if (w) {
        w->remove_collider(collider_);
        // Destroys only a static body made by attach(); with a Rigidbody this id is empty and the
        // call does nothing. The Rigidbody's body is left alone.
        w->destroy_body(own_body_);
    }
    if (g_system) g_system->remove_static(this);
    collider_ = {};
    own_body_ = {};
    body_owner_ = nullptr;
}

void Collider::refresh() {
    // Shape, layer, friction and scale are read only in attach(), so a change to them needs the
    // collider made anew.
    detach();
    if (is_active_and_enabled()) attach();
}

void Collider::set_trigger(bool t) {
    isTrigger = t;
    // A trigger change reaches a living collider directly, without a rebuild; the field above
    // serves the next attach().
    if (physics::World* w = world()) w->set_trigger(collider_, t);
}

glm::vec3 Collider::world_center() const {
    physics::World* w = world();
    // The world knows the centre of the real shape; a collider that is not attached falls back to
    // its centre field.
    if (w && w->alive(collider_)) return w->world_center(collider_);
    return object().transform().transform_point(center);
}

void Collider::OnEnable() { attach(); }
void Collider::OnDisable() { detach(); }
void Collider::OnDestroy() { detach(); }

physics::Shape BoxCollider::shape() const {
    const glm::vec3 s = glm::abs(object().transform().lossy_scale());
    // Passes half extents: size (2, 1, 1) at scale (-3, 1, 1) gives (3, 0.5, 0.5). The absolute
    // values remove mirroring, and the lower limit keeps a flat box from having zero thickness.
    return physics::BoxShape{glm::max(glm::abs(size) * s * 0.5f, glm::vec3(1e-4f))};
}

physics::Shape SphereCollider::shape() const {
    const glm::vec3 s = glm::abs(object().transform().lossy_scale());
    // A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1, 3, 2)
    // gives 1.5.
    return physics::SphereShape{std::max(radius * std::max({s.x, s.y, s.z}), 1e-4f)};
}

physics::Shape CapsuleCollider::shape() const {
    const glm::vec3 s = glm::abs(object().transform().lossy_scale());
    const int axis = std::clamp(direction, 0, 2);
    const float along = s[axis];
    // The radius grows with the larger scale of the two axes across the capsule.
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    physics::CapsuleShape c;
    c.radius = std::max(radius * across, 1e-4f);
    // The height includes both round ends, so it cannot be less than two radii. Radius 0.5 and
    // height 2 along y at scale (3, 1, 1) give radius 1.5 and height 3, which is a sphere.
    c.height = std::max(height * along, 2 * c.radius);
    c.axis = physics::Axis(axis);
    return c;
}

void MeshCollider::set_mesh(std::vector<glm::vec3> v, std::vector<uint32_t> i) {
    vertices = std::move(v);
    indices = std::move(i);
    // The world holds a shape built from the earlier arrays, so it must be rebuilt.
    refresh();
}

physics::Shape MeshCollider::shape() const {
    const glm::vec3 s = object().transform().lossy_scale();
    std::vector<glm::vec3> scaled(vertices.size());
    for (size_t k = 0; k < vertices.size(); ++k) scaled[k] = vertices[k] * s;
    // Without indices there are no triangles to build from, so the points become a convex shape
    // even when convex is false.
    if (convex || indices.empty()) return physics::ConvexMeshShape{std::move(scaled)};
    return physics::MeshShape{std::move(scaled), indices};
}

// ---------------------------------------------------------------- queries

namespace {
RaycastHit convert(const physics::RaycastHit& h) {
    RaycastHit r;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.distance;
    // May be null, and the two fields below then stay null too; callers should test it before use.
    r.collider = collider_of(h.collider);
    r.rigidbody = r.collider ? r.collider->attached_rigidbody() : nullptr;
    // This is the transform of the collider's own object, which can be a child of the body's
    // object.
    r.transform = r.collider ? &r.collider->transform() : nullptr;
    return r;
}
}  // namespace

std::optional<RaycastHit> Physics::raycast(glm::vec3 o, glm::vec3 d, float max, uint32_t mask,
                                           physics::QueryTriggers t) {
    constexpr const char* call = "Physics.Raycast";
    if (!check(call, nullptr, "origin", o) || !check(call, nullptr, "direction", d) ||
        !check_reach(call, max))
        return std::nullopt;
    physics::World* w = world();
    if (!w) return std::nullopt;
    auto h = w->raycast(o, d, max, mask, t);
    // An empty result can mean bad input, no system or simply no hit; only bad input is logged.
    if (!h) return std::nullopt;
    return convert(*h);
}

std::vector<RaycastHit> Physics::raycast_all(glm::vec3 o, glm::vec3 d, float max, uint32_t mask,
                                             physics::QueryTriggers t) {
    std::vector<RaycastHit> out;
    constexpr const char* call = "Physics.RaycastAll";
    if (!check(call, nullptr, "origin", o) || !check(call, nullptr, "direction", d) ||
        !check_reach(call, max))
        return out;
    if (physics::World* w = world())
        for (auto& h : w->raycast_all(o, d, max, mask, t)) out.push_back(convert(h));
    return out;
}

std::vector<Collider*> Physics::overlap_sphere(glm::vec3 c, float r, uint32_t mask,
                                               physics::QueryTriggers t) {
    std::vector<Collider*> out;
    constexpr const char* call = "Physics.OverlapSphere";
    if (!check(call, nullptr, "centre", c) || !check(call, nullptr, "radius", r)) return out;
    if (physics::World* w = world())
        for (auto id : w->overlap_sphere(c, r, mask, t))
            if (Collider* col = collider_of(id)) out.push_back(col);
    return out;
}

int Physics::sphere_cast_non_alloc(glm::vec3 o, float r, glm::vec3 d, RaycastHit* hits, int cap,
                                   float max, uint32_t mask) {
    constexpr const char* call = "Physics.SphereCastNonAlloc";
    if (!check(call, nullptr, "origin", o) || !check(call, nullptr, "radius", r) ||
        !check(call, nullptr, "direction", d) || !check_reach(call, max))
        return 0;
    physics::World* w = world();
    // Must come before the cast to size_t below, where a negative cap would become a huge size.
    if (!w || cap <= 0) return 0;
    // The world fills its own hit type, so the results go through a temporary buffer. The caller's
    // array must have room for cap entries; those from the returned count onwards are left
    // untouched.
    std::vector<physics::RaycastHit> raw(static_cast<size_t>(cap));
    const int n = w->sphere_cast(o, r, d, max, raw.data(), cap, mask);
    for (int i = 0; i < n; ++i) hits[i] = convert(raw[size_t(i)]);
    return n;
}

int Physics::capsule_cast_non_alloc(glm::vec3 p1, glm::vec3 p2, float r, glm::vec3 d,
                                    RaycastHit* hits, int cap, float max, uint32_t mask) {
    constexpr const char* call = "Physics.CapsuleCastNonAlloc";
    if (!check(call, nullptr, "point 1", p1) || !check(call, nullptr, "point 2", p2) ||
        !check(call, nullptr, "radius", r) || !check(call, nullptr, "direction", d) ||
        !check_reach(call, max))
        return 0;
    physics::World* w = world();
    // Bad input, no system and a cap of zero or less all return 0 without touching hits, as in the
    // sphere cast.
    if (!w || cap <= 0) return 0;
    std::vector<physics::RaycastHit> raw(static_cast<size_t>(cap));
    const int n = w->capsule_cast(p1, p2, r, d, max, raw.data(), cap, mask);
    for (int i = 0; i < n; ++i) hits[i] = convert(raw[size_t(i)]);
    return n;
}

// Without a system this gives a fixed default, and a value passed to set_gravity() then is not
// kept.
glm::vec3 Physics::gravity() { return world() ? world()->gravity() : glm::vec3(0, -9.81f, 0); }
void Physics::set_gravity(glm::vec3 g) {
    if (!check("Physics.set_gravity", nullptr, "gravity", g)) return;
    if (physics::World* w = world()) w->set_gravity(g);
}

namespace {
// The registrars are namespace-scope objects, so their constructors do the registering during
// static initialisation. The strings are the names the fields are registered under, so renaming a
// C++ member need not change them.
const ComponentRegistrar<Rigidbody> rigidbody_type("Rigidbody", [](TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .field("interpolation", &Rigidbody::interpolation);
});
// Objects in one file are initialised from top to bottom, so Collider is registered before the
// types below that name it as their base.
const AbstractRegistrar<Collider> collider_type("Collider", [](TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
});
const ComponentRegistrar<BoxCollider> box_type("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
    // non_negative() is set on the size fields; the shape() methods still apply their own lower
    // limits, because code can write the fields directly.
    t.base<Collider>().field("size", &BoxCollider::size, non_negative());
});
const ComponentRegistrar<SphereCollider> sphere_type("SphereCollider", [](TypeBuilder<SphereCollider>& t) {
    t.base<Collider>().field("radius", &SphereCollider::radius, non_negative());
});
const ComponentRegistrar<CapsuleCollider> capsule_type("CapsuleCollider", [](TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("radius", &CapsuleCollider::radius, non_negative())
        .field("height", &CapsuleCollider::height, non_negative())
        .field("direction", &CapsuleCollider::direction);
});
const ComponentRegistrar<MeshCollider> mesh_type("MeshCollider", [](TypeBuilder<MeshCollider>& t) {
    // The vertices and indices are not registered here; code supplies them through set_mesh().
    t.base<Collider>().field("convex", &MeshCollider::convex);
});
}  // namespace

}  // namespace pf
