// The rectangle of an interface object: anchors and pivot relative to the parent rectangle, in
// canvas units (pixels divided by the canvas scale factor). Component; main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace pf::ui {

struct ScreenRect {
    glm::vec2 min{0}, size{0};  // pixels, origin at the bottom left
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class Canvas;

class RectTransform : public Component {
public:
    glm::vec2 anchor_min{0.5f}, anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchored_position{0};  // pivot offset from the anchor reference point
    glm::vec2 size_delta{100};       // size minus the anchors' span

    // Size in canvas units, from the parent's rectangle.
    glm::vec2 rect_size() const;
    // In pixels on the screen, with the transform's scale applied about the pivot.
    ScreenRect screen_rect() const;
    // Moves the pivot onto a screen point (pixels), keeping anchors and size.
    void set_screen_position(glm::vec2 pixels);
    glm::vec2 screen_position() const;  // the pivot, in pixels

    Canvas* canvas() const;
    // The parent rectangle in pixels (the screen for a canvas root).
    ScreenRect parent_rect() const;
    float scale_factor() const;
};

}  // namespace pf::ui
