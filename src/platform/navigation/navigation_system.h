// The scene's navigation: owns the NavWorld, keeps the surfaces' data in it and moves the agents
// once per frame in game time, writing their poses back to their objects. Metres, seconds,
// degrees. An EngineSystem registered by the program (engine.add_system); one at a time; main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/navigation/nav_data.h"
#include "platform/navigation/nav_handles.h"
#include "platform/navigation/nav_world.h"

namespace pf {
class World;
}

namespace pf::nav {

class NavMeshAgent;
class NavMeshSurface;

class NavigationSystem : public EngineSystem {
public:
    // Takes in the agents and surfaces already enabled in `world` (a scene loaded before the
    // system started).
    explicit NavigationSystem(World& world, const NavWorldSettings& settings = {});
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    static NavigationSystem* current();

    NavWorld& nav_world() { return nav_; }
    const NavWorld& nav_world() const { return nav_; }

    // Baked data brought by content at run time (a level's own walkable area). The handle
    // removes exactly what it added; invalid (with the reason logged) when the data is unusable.
    NavDataHandle add_data(const NavData& data, std::string* error = nullptr);
    bool remove_data(NavDataHandle handle);

    // After the per-frame callbacks: agent settings and moved transforms reach the navigation,
    // agents advance by the frame's game time, then their objects take the new poses.
    void update() override;

    // Engine side of the components (they call these from their callbacks).
    void attach(NavMeshAgent* agent);
    void detach(NavMeshAgent* agent);
    void attach(NavMeshSurface* surface);
    void detach(NavMeshSurface* surface);
    std::size_t agent_component_count() const { return agents_.size(); }

private:
    NavWorld nav_;
    std::vector<NavMeshAgent*> agents_;      // registration order: stable updates
    std::vector<NavMeshSurface*> surfaces_;  // to release them when the system goes first
};

}  // namespace pf::nav
