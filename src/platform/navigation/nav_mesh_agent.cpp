/*
 * Links an object's transform to an agent in a NavWorld. join() creates the agent and leave()
 * removes it; between them, before_step() carries changed fields and outside moves into the world,
 * and after_step() copies the agent's pose back to the transform. The last written pose is
 * remembered to tell the component's own writes from moves made elsewhere. A destination set while
 * off the mesh is held back until the agent can stand on it.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/content/type_registry.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/navigation/navigation_system.h"

namespace pf::nav {
namespace {

const ComponentRegistrar<NavMeshAgent> agent_type("NavMeshAgent", [](TypeBuilder<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angularSpeed", &NavMeshAgent::angular_speed)
        .field("stoppingDistance", &NavMeshAgent::stopping_distance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("updateRotation", &NavMeshAgent::update_rotation)
        .operation("ResetPath", &NavMeshAgent::reset_path);
});

// A transform counts as moved by someone else when it strays this far from the agent's pose.
constexpr float kMovedEpsilon = 1e-3f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// fmod leaves a value between -360 and 360, so one shift is enough: 358 becomes -2, the short way
// round.
float wrap_degrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// Facing about +y of a world rotation: 0 along +z, 90 along +x.
float yaw_of(const Transform& t) {
    const glm::vec3 f = t.forward();
    // Looking straight up or down leaves no horizontal direction to measure, so the yaw falls back
    // to 0.
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0.0f;
    return glm::degrees(std::atan2(f.x, f.z));
}

// Has to compare each field of AgentParams: push_params() skips the update when this returns true,
// so a field missing here could change without reaching the world.
bool same(const AgentParams& a, const AgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.speed == b.speed &&
           a.acceleration == b.acceleration && a.angular_speed == b.angular_speed &&
           a.stopping_distance == b.stopping_distance;
}

}  // namespace

// The system was given a raw pointer to this object and must drop it before the memory goes.
// leave() clears system_, which turns later detach attempts into no-ops.
NavMeshAgent::~NavMeshAgent() {
    if (system_) system_->detach(this);
}

AgentParams NavMeshAgent::params() const {
    AgentParams p;
    p.radius = radius;
    p.height = height;
    // Stopping is expressed as a top speed of 0, so the destination need not be cleared and
    // restoring the speed is enough to resume.
    p.speed = stopped_ ? 0.0f : speed;
    p.acceleration = acceleration;
    p.angular_speed = angular_speed;
    p.stopping_distance = stopping_distance;
    return p;
}

void NavMeshAgent::OnEnable() {
    if (NavigationSystem* s = NavigationSystem::current()) s->attach(this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->detach(this);
}

void NavMeshAgent::OnDestroy() {
    if (system_) system_->detach(this);
}

void NavMeshAgent::join(NavigationSystem& system) {
    system_ = &system;
    const float yaw = yaw_of(transform());
    applied_ = params();
    params_applied_ = true;
    handle_ = system.nav_world().add_agent(transform().position(), applied_, yaw);
    written_yaw_ = yaw;
    written_position_ = transform().position();
    // On the mesh, the world's position replaces the object's own. written_position_ must match
    // the transform, or before_step() would take the difference for an outside move.
    if (system.nav_world().on_mesh(handle_)) {
        written_position_ = system.nav_world().position(handle_);
        transform().set_position(written_position_);
    }
}

void NavMeshAgent::leave() {
    // Removal needs both system_ and the handle, so it comes before they are cleared.
    if (system_ && handle_.valid()) system_->nav_world().remove_agent(handle_);
    system_ = nullptr;
    handle_ = {};
    waiting_destination_.reset();
    params_applied_ = false;
}

void NavMeshAgent::push_params() {
    if (!system_ || !handle_.valid()) return;
    const AgentParams p = params();
    if (params_applied_ && same(p, applied_)) return;
    system_->nav_world().set_params(handle_, p);
    applied_ = p;
    params_applied_ = true;
}

// False does not always mean the target is lost: off the mesh it is remembered, path_pending()
// turns true and before_step() tries again.
bool NavMeshAgent::set_destination(const glm::vec3& target) {
    if (!system_ || !handle_.valid()) return false;
    NavWorld& nav = system_->nav_world();
    push_params();
    // Data may have arrived under the agent since it was placed: try to stand on it now.
    if (!nav.on_mesh(handle_)) nav.warp(handle_, transform().position());
    if (!nav.on_mesh(handle_)) {
        waiting_destination_ = target;
        return false;
    }
    waiting_destination_.reset();
    return nav.set_destination(handle_, target);
}

glm::vec3 NavMeshAgent::destination() const {
    if (waiting_destination_) return *waiting_destination_;
    if (system_ && handle_.valid()) return system_->nav_world().destination(handle_);
    return transform().position();
}

float NavMeshAgent::remaining_distance() const {
    // Infinity keeps an agent outside any world from looking as if it had arrived.
    if (!system_ || !handle_.valid()) return kInfinity;
    return system_->nav_world().remaining_distance(handle_);
}

bool NavMeshAgent::has_path() const {
    return system_ && system_->nav_world().has_path(handle_);
}

bool NavMeshAgent::path_pending() const {
    if (!system_) return false;
    return waiting_destination_.has_value() || system_->nav_world().path_pending(handle_);
}

bool NavMeshAgent::on_mesh() const {
    return system_ && system_->nav_world().on_mesh(handle_);
}

glm::vec3 NavMeshAgent::velocity() const {
    return system_ ? system_->nav_world().velocity(handle_) : glm::vec3(0.0f);
}

void NavMeshAgent::reset_path() {
    waiting_destination_.reset();
    if (system_) system_->nav_world().reset_path(handle_);
}

// The transform moves even when the result is false. Recording the position stops before_step()
// from treating this as an outside move; on success the world's own position replaces it.
bool NavMeshAgent::warp(const glm::vec3& position) {
    waiting_destination_.reset();
    transform().set_position(position);
    written_position_ = position;
    if (!system_ || !handle_.valid()) return false;
    NavWorld& nav = system_->nav_world();
    const bool ok = nav.warp(handle_, position);
    if (ok) {
        written_position_ = nav.position(handle_);
        transform().set_position(written_position_);
    }
    return ok;
}

void NavMeshAgent::before_step() {
    if (!handle_.valid()) return;
    NavWorld& nav = system_->nav_world();
    push_params();
    // Game code moved the object: the agent follows, keeping its destination.
    const glm::vec3 p = transform().position();
    if (glm::distance(p, written_position_) > kMovedEpsilon) {
        // Path and goal are read before the warp so that the destination can be set again from the
        // new place.
        const bool had_path = nav.has_path(handle_);
        const glm::vec3 goal = nav.destination(handle_);
        nav.warp(handle_, p);
        written_position_ = p;
        if (had_path && nav.on_mesh(handle_)) nav.set_destination(handle_, goal);
    }
    if (waiting_destination_) {
        // Tried again on each call until the agent stands on the mesh; the target is then handed
        // over once and forgotten.
        if (!nav.on_mesh(handle_)) nav.warp(handle_, p);
        if (nav.on_mesh(handle_)) {
            nav.set_destination(handle_, *waiting_destination_);
            waiting_destination_.reset();
        }
    }
}

void NavMeshAgent::after_step() {
    if (!handle_.valid()) return;
    NavWorld& nav = system_->nav_world();
    // Off the mesh the transform is left alone.
    if (!nav.on_mesh(handle_)) return;
    const glm::vec3 p = nav.position(handle_);
    if (p != written_position_) {
        transform().set_position(p);
        written_position_ = p;
    }
    if (update_rotation) {
        const float yaw = nav.yaw_degrees(handle_);
        // written_yaw_ changes only when a rotation is written, so turns too small to write add up
        // until they pass the threshold. Writing sets pitch and roll to 0, but a tilted object
        // keeps its tilt until the agent first turns.
        if (std::fabs(wrap_degrees(yaw - written_yaw_)) > 1e-3f) {
            transform().set_rotation(euler_to_quat(glm::vec3(0.0f, yaw, 0.0f)));
            written_yaw_ = yaw;
        }
    }
}

}  // namespace pf::nav
