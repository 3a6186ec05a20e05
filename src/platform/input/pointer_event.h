// One change of the pointer (mouse or the first touch): pixels, origin at the bottom left.
#pragma once

#include <glm/glm.hpp>

namespace pf {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    glm::vec2 position{0};
};

const char* pointer_event_name(PointerEvent::Kind kind);  // "down", "move", "up"

}  // namespace pf
