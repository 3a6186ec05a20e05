/*
 * One table pairs each planned type with its registered name. The name lookup reads it by type,
 * and the check asks the type registry which of the same names now resolve, so both work from a
 * single list.
 */
#include "flow/planned_type.h"

#include <array>

#include "platform/content/type_registry.h"

namespace flow {
namespace {

struct Entry {
    PlannedType type;
    std::string_view name;
};

constexpr std::array kPlanned{
    Entry{PlannedType::Bomb, "Bomb"},
    Entry{PlannedType::CollectibleItem, "CollectibleItem"},
    Entry{PlannedType::DeathZone, "DeathZone"},
    Entry{PlannedType::Joystick, "Joystick"},
};

}  // namespace

std::string_view planned_type_name(PlannedType type) {
    for (const Entry& e : kPlanned)
        if (e.type == type) return e.name;
    // A type without a row in the table yields an empty view, so a new enumerator needs a row too.
    return {};
}

std::vector<std::string> check_planned_types() {
    std::vector<std::string> out;
    for (const Entry& e : kPlanned)
        if (pf::TypeRegistry::instance().find(e.name))
            out.push_back("'" + std::string(e.name) +
                          "' is a registered type now: the game's lookups of it by name "
                          "(flow/planned_type.cpp) must use the class instead");
    return out;
}

}  // namespace flow
