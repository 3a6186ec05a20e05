// A character moved over the navigation mesh: the navigation system steers it around walls and
// other agents towards its destination and writes its position and facing to the object each
// frame. Metres, seconds, degrees (world space). Component owned by its object; main thread only.
#pragma once

#include <limits>
#include <optional>

#include <glm/vec3.hpp>

#include "platform/core/behaviour.h"
#include "platform/navigation/nav_agent_params.h"
#include "platform/navigation/nav_handles.h"

namespace pf::nav {

class NavigationSystem;

// While disabled (the component switched off or its object inactive) the agent neither moves
// nor blocks others and forgets its path; enabling it again places it where its object stands.
class NavMeshAgent : public Behaviour {
public:
    // Authored ("speed", "acceleration", "angularSpeed", "stoppingDistance", "radius",
    // "height", "updateRotation"); changes reach the navigation on the next frame or call.
    float speed = 3.5f;              // top speed (m/s)
    float acceleration = 8.0f;       // (m/s²)
    float angular_speed = 120.0f;    // turning towards the motion (degrees/s)
    float stopping_distance = 0.0f;  // comes to rest this far before the destination (m)
    float radius = 0.5f;
    float height = 2.0f;
    bool update_rotation = true;  // the agent turns its object to face where it walks

    ~NavMeshAgent() override;

    // Heads for a point (snapped onto the mesh). True when the request was taken. While the
    // agent is enabled but not yet on a mesh (its level's data not added yet) the destination is
    // kept and requested as soon as the agent stands on one; the result is then false. False
    // also when disabled or when no mesh lies near the destination.
    bool set_destination(const glm::vec3& target);
    // The last destination asked for (the agent's position when it has none).
    glm::vec3 destination() const;
    // Distance along the path still to go (m); infinity while no path is computed yet (right
    // after SetDestination, until the next frame) or when there is none.
    float remaining_distance() const;
    bool has_path() const;
    bool path_pending() const;
    bool on_mesh() const;
    glm::vec3 velocity() const;

    // A stopped agent keeps its path and destination but brakes to a halt until released.
    bool is_stopped() const { return stopped_; }
    void set_stopped(bool stopped) { stopped_ = stopped; }
    // Drops the path; the agent stays where it is.
    void reset_path();
    // Puts the agent (and its object) at a point, snapped onto the mesh, with no path. False
    // when no mesh is near; the object is then moved anyway and the agent waits off the mesh.
    bool warp(const glm::vec3& position);

    AgentHandle handle() const { return handle_; }
    AgentParams params() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavigationSystem;
    // Called by the system.
    void join(NavigationSystem& system);
    void leave();  // the system goes away first
    void before_step();
    void after_step();
    void push_params();

    NavigationSystem* system_ = nullptr;
    AgentHandle handle_;
    bool stopped_ = false;
    std::optional<glm::vec3> waiting_destination_;  // asked for before the agent was on a mesh
    AgentParams applied_{};
    bool params_applied_ = false;
    glm::vec3 written_position_{0.0f};  // last pose the agent gave its object
    float written_yaw_ = 0.0f;
};

}  // namespace pf::nav
