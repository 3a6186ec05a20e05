/*
 * Folds each frame's pointer events into one static state, which the accessors then read unchanged
 * until the next begin_frame.
 */
#include "platform/input/input.h"

namespace pf {

Input::State Input::s_;

const char* pointer_event_name(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::Down: return "down";
        case PointerEvent::Kind::Up: return "up";
        default: return "move";
    }
}

float Input::axis(std::string_view name) {
    if (name == "Mouse X") return s_.delta.x;
    if (name == "Mouse Y") return s_.delta.y;
    return 0;
}

void Input::reset() { s_ = State{}; }

void Input::set_screen(float width, float height, float dpi) {
    s_.width = width;
    s_.height = height;
    s_.dpi = dpi > 0 ? dpi : 160;
}

void Input::begin_frame(const std::vector<PointerEvent>& events) {
    const glm::vec2 before = s_.position;
    s_.pressed = s_.released = false;
    for (const auto& e : events) {
        s_.position = e.position;
        // A repeated Down, or an Up while nothing is held, only moves the position. Down and Up in
        // one frame set both pressed and released.
        if (e.kind == PointerEvent::Kind::Down && !s_.held) {
            s_.pressed = true;
            s_.held = true;
        } else if (e.kind == PointerEvent::Kind::Up && s_.held) {
            s_.released = true;
            s_.held = false;
        }
    }
    // Net movement: x going 10, 30, 25 gives 15.
    s_.delta = s_.position - before;
}

}  // namespace pf
