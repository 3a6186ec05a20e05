// The root of an interface: covers the screen and scales its units so a reference resolution
// fits (matching width and height equally). Component; main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace pf::ui {

class Canvas : public Component {
public:
    glm::vec2 reference_resolution{540, 960};
    float match_width_or_height = 0.5f;
    int sort_order = 0;
    float scale_factor() const;  // pixels per canvas unit
};

}  // namespace pf::ui
