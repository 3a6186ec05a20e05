/*
 * Works out pixel rectangles by climbing the object tree on every call: screen_rect asks
 * parent_rect, which asks the parent's screen_rect, until an object has a Canvas or its parent has
 * no RectTransform; that level uses the whole screen. Nothing is cached, so a field change shows
 * at once. Anchors and pivot are fractions, while anchored_position and size_delta are canvas
 * units and need the scale factor to become pixels.
 */
#include "platform/ui/rect_transform.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace pf::ui {

Canvas* RectTransform::canvas() const { return object().get_component_in_parent<Canvas>(); }

float RectTransform::scale_factor() const {
    Canvas* c = canvas();
    return c ? c->scale_factor() : 1.0f;
}

ScreenRect RectTransform::parent_rect() const {
    Object* p = object().parent();
    RectTransform* pr = p ? p->get_component<RectTransform>() : nullptr;
    if (!pr || object().get_component<Canvas>()) return {{0, 0}, {Input::screen_width(), Input::screen_height()}};
    return pr->screen_rect();
}

glm::vec2 RectTransform::rect_size() const {
    if (object().get_component<Canvas>()) return glm::vec2(Input::screen_width(), Input::screen_height()) / scale_factor();
    const ScreenRect p = parent_rect();
    const float s = scale_factor();
    // With anchors 0 and 1, a parent 1000 pixels wide, scale factor 2 and size_delta -20, the
    // width is 500 - 20 = 480 units.
    return (anchor_max - anchor_min) * (p.size / s) + size_delta;
}

ScreenRect RectTransform::screen_rect() const {
    if (object().get_component<Canvas>()) return {{0, 0}, {Input::screen_width(), Input::screen_height()}};
    const ScreenRect p = parent_rect();
    const float s = scale_factor();
    const glm::vec2 size = rect_size() * s;
    // When both anchors are equal the pivot drops out and the reference is the anchor point
    // itself.
    const glm::vec2 reference = p.min + p.size * (anchor_min + (anchor_max - anchor_min) * pivot);
    const glm::vec2 pivot_px = reference + anchored_position * s;
    const glm::vec2 scale = glm::vec2(object().transform().local_scale());
    const glm::vec2 scaled = size * scale;
    return {pivot_px - scaled * pivot, scaled};
}

glm::vec2 RectTransform::screen_position() const {
    const ScreenRect r = screen_rect();
    return r.min + r.size * pivot;
}

void RectTransform::set_screen_position(glm::vec2 pixels) {
    const float s = scale_factor();
    // The current pivot already includes parent and anchors, so only the remaining distance is
    // converted and added.
    anchored_position += (pixels - screen_position()) / s;
}

namespace {
const ComponentRegistrar<RectTransform> rect_type("RectTransform", [](TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchor_min)
        .field("anchorMax", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchored_position)
        .field("sizeDelta", &RectTransform::size_delta);
});
}  // namespace

}  // namespace pf::ui
