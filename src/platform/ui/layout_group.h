// Lay out the active children of their rectangle: in a row, left to right (HorizontalLayoutGroup),
// or in rows of equal cells from the top, centred (GridLayoutGroup). Canvas units. Behaviours;
// main thread only; applied each late frame and on demand.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace pf::ui {

class HorizontalLayoutGroup : public Behaviour {
public:
    float spacing = 0;
    float padding_left = 0;
    bool child_align_center = true;  // centre the row vertically
    void LateUpdate() override { layout(); }
    void layout();
};

class GridLayoutGroup : public Behaviour {
public:
    glm::vec2 cell_size{100};
    glm::vec2 spacing{0};
    int columns = 3;  // cells per row (1 or more)
    float padding_top = 0;
    void LateUpdate() override { layout(); }
    void layout();
};

}  // namespace pf::ui
