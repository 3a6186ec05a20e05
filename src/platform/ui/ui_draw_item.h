// One thing the interface asks the renderer to draw, in pixels (origin bottom left), in
// drawing order. Plain data.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace pf::ui {

struct UiDrawItem {
    enum class Kind { Image, Text, RawImage };
    Kind kind = Kind::Image;
    ScreenRect rect;
    glm::vec4 color{1};
    // Image
    std::string sprite;
    bool filled = false;
    FillMethod fill_method = FillMethod::Horizontal;
    int fill_origin = 0;
    float fill_amount = 1;
    bool fill_clockwise = true;
    // Text
    std::vector<TextRun> runs;
    TextAlign alignment = TextAlign::MiddleCenter;
    // Raw image
    unsigned texture = 0;
    std::string texture_name;
};

}  // namespace pf::ui
