// Behaviours of subsystems this build does not have yet, which the game reaches by their
// registered names until their classes exist. This is the one place those names are spelt;
// a scene or test may register a type under one of them. Once a class is built, its lookups
// move to the class itself, and the content check reports a name here that has become a
// registered type. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace flow {

enum class PlannedType {
    Bomb,
    CollectibleItem,
    DeathZone,
    Joystick,
};

// The registered name a planned type will have.
std::string_view planned_type_name(PlannedType type);

// One line per planned name that is now a registered type of the program (its lookups
// should use the class), empty when none is.
std::vector<std::string> check_planned_types();

}  // namespace flow
