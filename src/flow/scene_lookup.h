// Finding behaviours of other subsystems by their registered type name and reaching their
// authored fields and operations through the reflection tables, so that the level flow runs
// whichever of them a scene contains. Lookups return nothing when a type is not registered.
// Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf {
class Component;
class Object;
class World;
}  // namespace pf

namespace flow {

// Components of the named type (or of types derived from it), in creation order; only those
// on active objects (and enabled, for behaviours) unless include_inactive.
std::vector<pf::Component*> find_by_type(const pf::World& world, std::string_view type,
                                         bool include_inactive = false);
pf::Component* find_first_by_type(const pf::World& world, std::string_view type,
                                  bool include_inactive = false);
// The first component of the named type on one object, or null.
pf::Component* component_of_type(const pf::Object& object, std::string_view type);
// True when the component's type table has the operation; then it is called.
bool call_if_present(pf::Component* c, std::string_view operation,
                     const nlohmann::json& argument = nullptr);
// An authored field's value; null when the component or field is missing.
nlohmann::json read_field(const pf::Component* c, std::string_view field);
// Sets an authored field; false when the component or field is missing or the value is refused.
bool write_field(pf::Component* c, std::string_view field, const nlohmann::json& value);

}  // namespace flow
