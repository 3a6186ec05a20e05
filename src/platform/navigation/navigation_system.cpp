/*
 * Keeps the scene's agent and surface components joined to one NavWorld. attach() lists a
 * component and tells it to join, detach() unlists it and tells it to leave, and update() steps
 * the mesh between two walks over the agents. The lists hold plain pointers, so a component must
 * be detached before it is destroyed.
 */
#include "platform/navigation/navigation_system.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/time/time.h"

namespace pf::nav {
namespace {
NavigationSystem* g_current = nullptr;
}  // namespace

NavigationSystem::NavigationSystem(World& world, const NavWorldSettings& settings)
    : nav_(settings) {
    g_current = this;
    // Surfaces first, so that agents placed on them snap on at once.
    for (NavMeshSurface* s : world.find_objects_of_type<NavMeshSurface>()) attach(s);
    for (NavMeshAgent* a : world.find_objects_of_type<NavMeshAgent>()) attach(a);
}

NavigationSystem::~NavigationSystem() {
    // The components leave here, in the destructor's body, because nav_ is a member and still
    // exists until the body ends.
    for (NavMeshAgent* a : agents_) a->leave();
    for (NavMeshSurface* s : surfaces_) s->leave();
    // A system made later may already be the current one and must stay so.
    if (g_current == this) g_current = nullptr;
}

NavigationSystem* NavigationSystem::current() {
    return g_current;
}

NavDataHandle NavigationSystem::add_data(const NavData& data, std::string* error) {
    return nav_.add_data(data, error);
}

bool NavigationSystem::remove_data(NavDataHandle handle) {
    return nav_.remove_data(handle);
}

void NavigationSystem::attach(NavMeshAgent* agent) {
    if (!agent || agent->system_ == this) return;
    // A component belongs to one system at a time, so it leaves the former one before joining
    // here.
    if (agent->system_) agent->system_->detach(agent);
    agents_.push_back(agent);
    agent->join(*this);
}

void NavigationSystem::detach(NavMeshAgent* agent) {
    auto it = std::find(agents_.begin(), agents_.end(), agent);
    if (it == agents_.end()) return;
    agents_.erase(it);
    agent->leave();
}

void NavigationSystem::attach(NavMeshSurface* surface) {
    if (!surface || surface->system_ == this) return;
    if (surface->system_) surface->system_->detach(surface);
    surfaces_.push_back(surface);
    surface->join(*this);
}

void NavigationSystem::detach(NavMeshSurface* surface) {
    auto it = std::find(surfaces_.begin(), surfaces_.end(), surface);
    if (it == surfaces_.end()) return;
    surfaces_.erase(it);
    surface->leave();
}

void NavigationSystem::update() {
    // No behaviour callbacks run in here, so the list cannot change during these walks.
    for (NavMeshAgent* a : agents_) a->before_step();
    // Runs between the walks: before_step() hands over what this step needs, after_step() takes
    // its result.
    nav_.update(Time::delta_time());
    for (NavMeshAgent* a : agents_) a->after_step();
}

}  // namespace pf::nav
