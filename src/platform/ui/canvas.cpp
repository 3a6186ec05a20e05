/*
 * Works out how many pixels one canvas unit covers, from the screen size and the reference
 * resolution.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/input/input.h"

namespace pf::ui {

float Canvas::scale_factor() const {
    const float w = Input::screen_width(), h = Input::screen_height();
    // Sizes of 0 or less have no usable ratio or logarithm.
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || w <= 0 || h <= 0) return 1;
    const float lw = std::log2(w / reference_resolution.x);
    const float lh = std::log2(h / reference_resolution.y);
    // Blending logarithms gives the geometric mean at 0.5: ratios 4 and 1 give 2, not 2.5.
    return std::exp2(lw + (lh - lw) * match_width_or_height);
}

namespace {
const ComponentRegistrar<Canvas> canvas_type("Canvas", [](TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::reference_resolution)
        .field("matchWidthOrHeight", &Canvas::match_width_or_height)
        .field("sortOrder", &Canvas::sort_order);
});
}  // namespace

}  // namespace pf::ui
