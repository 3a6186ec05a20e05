// Lays out the active children of its rectangle in a row, left to right, with spacing
// (canvas units). Behaviour; main thread only; applied each late frame and on demand.
#pragma once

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

}  // namespace pf::ui
