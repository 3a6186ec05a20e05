// Where pointer events come from each frame: the window, a script, a replay or the autoplayer.
// Called on the main thread once per frame, before any callback.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/pointer_event.h"

namespace pf {

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends this frame's events in the order they happened.
    virtual void poll(int64_t frame, std::vector<PointerEvent>& out) = 0;
};

}  // namespace pf
