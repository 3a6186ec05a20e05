/*
 * Pumps the window once per poll and appends its pointer events, in order, to the caller's list.
 * The stored batch is replaced each time, so last() shows only the newest poll.
 */
#include "app/window_input.h"

#include "platform/input/input.h"

void WindowInput::poll(int64_t, std::vector<pf::PointerEvent>& out) {
    events_ = {};
    window_.pump(events_);
    for (const auto& p : events_.pointer) {
        pf::PointerEvent e;
        e.kind = p.kind == pf::WindowPointer::Kind::Down ? pf::PointerEvent::Kind::Down
                 : p.kind == pf::WindowPointer::Kind::Up ? pf::PointerEvent::Kind::Up
                                                         : pf::PointerEvent::Kind::Move;
        e.position = p.position;
        out.push_back(e);
    }
    pf::Input::set_screen(float(window_.width()), float(window_.height()), window_.dpi());
}
