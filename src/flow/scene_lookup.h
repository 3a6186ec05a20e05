// Finding behaviours of subsystems this build does not have yet (see planned_type.h) by their
// registered names, and reaching their authored fields and operations through the reflection
// tables. Lookups return nothing while no type of that name is registered. Every behaviour
// whose class exists is found by its class instead. Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "flow/planned_type.h"

namespace pf {
class Component;
class Object;
class World;
}  // namespace pf

namespace flow {

// Components of the planned type (or of types derived from it), in creation order; only those
// on active objects (and enabled, for behaviours) unless include_inactive.
std::vector<pf::Component*> find_by_type(const pf::World& world, PlannedType type,
                                         bool include_inactive = false);
pf::Component* find_first_by_type(const pf::World& world, PlannedType type,
                                  bool include_inactive = false);
// The first component of the planned type on one object, or null.
pf::Component* component_of_type(const pf::Object& object, PlannedType type);
// True when the component's type table has the operation; then it is called.
bool call_if_present(pf::Component* c, std::string_view operation,
                     const nlohmann::json& argument = nullptr);
// An authored field's value; null when the component or field is missing.
nlohmann::json read_field(const pf::Component* c, std::string_view field);
// Sets an authored field; false when the component or field is missing or the value is refused.
bool write_field(pf::Component* c, std::string_view field, const nlohmann::json& value);

}  // namespace flow
