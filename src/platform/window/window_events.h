// What the window saw since the last pump: pointer changes (pixels, origin bottom left), quit,
// focus and size. Plain data, filled on the main thread by Window::pump.
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace pf {

// One change of the single pointer; the mouse and the first finger both drive it.
struct WindowPointer {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    glm::vec2 position{0};  // pixels of the drawable, origin at the bottom left
};

struct WindowEvents {
    std::vector<WindowPointer> pointer;  // in the order they happened
    bool pointer_down = false;           // held at the end of the pump
    glm::vec2 pointer_position{0};       // last known position
    bool quit = false;
    bool focus_lost = false;
    bool focus_gained = false;
    bool resized = false;
    int width = 0, height = 0;  // drawable size in pixels after the pump
};

}  // namespace pf
