// The run-time navigation mesh with its queries and agents: world metres, seconds, degrees.
// Owns its Detour mesh, copies of added data and the agents. Main thread only (not thread-safe).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "platform/navigation/nav_agent_params.h"
#include "platform/navigation/nav_build_settings.h"
#include "platform/navigation/nav_data.h"
#include "platform/navigation/nav_handles.h"
#include "platform/navigation/nav_path.h"

namespace pf::nav {

struct NavWorldSettings {
    float tile_size = kDefaultTileSize;  // must equal the tile size data was baked with (m)
    int max_agents = 128;
    float max_agent_radius = 2.0f;
    // How far from the mesh a start, destination or agent placement may be and still snap onto
    // it (half extents in m).
    glm::vec3 query_extents{2.0f, 4.0f, 2.0f};
};

// Layout: one tiled Detour mesh on a fixed grid of tile_size squares anchored at the origin. Each
// added NavData contributes its tiles; where a grid cell already holds a tile, the new one is
// stacked in the next free layer of that cell. Tiles of neighbouring cells connect at their shared
// border when their walkable areas meet there (as with pieces baked from shared geometry with
// tile-aligned regions); tiles stacked in one cell do not connect to each other. Removing data
// removes exactly its tiles.
//
// Agents move with DetourCrowd, steering around walls and each other. An agent is on the mesh
// once it has been snapped onto it (at creation, warp, enable, or later when data arrives under
// it). Disabled agents are taken out of the crowd: they neither move nor block others, and they
// lose their path, as does an agent whose mesh is removed (it stops where it stood).
class NavWorld {
public:
    explicit NavWorld(const NavWorldSettings& settings = {});
    ~NavWorld();
    NavWorld(NavWorld&&) noexcept;
    NavWorld& operator=(NavWorld&&) noexcept;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // False when the settings were unusable (logged); every operation then fails quietly.
    bool ready() const;
    const NavWorldSettings& settings() const;

    // Adds a copy of the data's tiles. Returns an invalid handle (and the reason in *error and the
    // log) when the data is empty, baked for another tile size, or the mesh is out of tile slots.
    // The same data may be added more than once; each add gets its own handle.
    NavDataHandle add_data(const NavData& data, std::string* error = nullptr);
    // Removes what add_data() added under this handle; false for unknown or removed handles.
    bool remove_data(NavDataHandle handle);
    bool contains(NavDataHandle handle) const;
    std::size_t data_count() const;

    // Nearest point on the mesh within max_distance (m, per axis and then straight-line).
    std::optional<glm::vec3> nearest_point(const glm::vec3& position, float max_distance) const;
    // Path between two points, each snapped onto the mesh within query_extents.
    NavPath find_path(const glm::vec3& from, const glm::vec3& to) const;
    // Walks a ray along the mesh surface from `from` (snapped) towards `to`, stopping at the first
    // mesh edge. A start off the mesh reports blocked at the start.
    NavRaycastHit raycast(const glm::vec3& from, const glm::vec3& to) const;

    // Agents. Stale or unknown handles are ignored: setters return false, getters give defaults.
    AgentHandle add_agent(const glm::vec3& position, const AgentParams& params = {},
                          float yaw_degrees = 0.0f);
    bool remove_agent(AgentHandle agent);
    bool contains(AgentHandle agent) const;
    std::size_t agent_count() const;

    bool set_params(AgentHandle agent, const AgentParams& params);
    AgentParams params(AgentHandle agent) const;
    // Plans a path to the destination (snapped within query_extents). False when the agent is
    // disabled, off the mesh, or the destination has no mesh near it.
    bool set_destination(AgentHandle agent, const glm::vec3& destination);
    void reset_path(AgentHandle agent);
    // Moves the agent to a position (snapped onto the mesh) and clears its path. False when no
    // mesh is near; the agent is then placed as given and stays off the mesh.
    bool warp(AgentHandle agent, const glm::vec3& position);
    void set_enabled(AgentHandle agent, bool enabled);
    bool enabled(AgentHandle agent) const;

    bool on_mesh(AgentHandle agent) const;
    bool has_path(AgentHandle agent) const;
    bool path_pending(AgentHandle agent) const;
    NavPathStatus path_status(AgentHandle agent) const;
    // Distance along the path still to go (m); infinity while there is no computed path.
    float remaining_distance(AgentHandle agent) const;
    glm::vec3 destination(AgentHandle agent) const;
    glm::vec3 position(AgentHandle agent) const;
    glm::vec3 velocity(AgentHandle agent) const;
    // Facing about +y (degrees): 0 looks along +z, 90 along +x. Turns towards the motion.
    float yaw_degrees(AgentHandle agent) const;

    // Advances every enabled agent by dt seconds of game time; dt <= 0 changes nothing.
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf::nav
