// The window as the pointer source: each frame pumps SDL events into pointer events and keeps
// quit, focus and resize for the runner. Main thread only; does not own the window.
#pragma once

#include "platform/input/input_source.h"
#include "platform/window/window.h"
#include "platform/window/window_events.h"

class WindowInput : public pf::InputSource {
public:
    explicit WindowInput(pf::Window& window) : window_(window) {}
    void poll(int64_t frame, std::vector<pf::PointerEvent>& out) override;
    const pf::WindowEvents& last() const { return events_; }

private:
    pf::Window& window_;
    pf::WindowEvents events_;
};
