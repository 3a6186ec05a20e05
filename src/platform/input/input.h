// This frame's pointer state and the screen, as behaviours read them. Main thread only;
// reset by each Engine. Positions are pixels with the origin at the bottom left.
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/pointer_event.h"

namespace pf {

class Input {
public:
    static bool pointer_pressed() { return s_.pressed; }    // went down this frame
    static bool pointer_held() { return s_.held; }          // down now
    static bool pointer_released() { return s_.released; }  // went up this frame
    static glm::vec2 pointer_position() { return s_.position; }
    static glm::vec2 pointer_delta() { return s_.delta; }   // movement this frame, pixels
    // "Mouse X" and "Mouse Y": this frame's pointer movement in pixels; 0 for unknown axes.
    static float axis(std::string_view name);
    static float screen_width() { return s_.width; }
    static float screen_height() { return s_.height; }
    static float dpi() { return s_.dpi; }

    // Engine side.
    static void reset();
    static void set_screen(float width, float height, float dpi);
    static void begin_frame(const std::vector<PointerEvent>& events);

private:
    struct State {
        bool pressed = false, held = false, released = false;
        glm::vec2 position{0}, delta{0};
        float width = 540, height = 960, dpi = 160;
    };
    static State s_;
};

}  // namespace pf
