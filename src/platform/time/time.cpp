/*
 * Turns each frame's real time into game time and banks it for fixed steps. begin_frame returns
 * how many steps are due, and each is then bracketed by begin_fixed_step and end_fixed_step.
 */
#include "platform/time/time.h"

#include <algorithm>

namespace pf {

Time::State Time::s_;

void Time::set_time_scale(float scale) { s_.time_scale = std::max(0.0f, scale); }

void Time::reset() { s_ = State{}; }

int Time::begin_frame(double real_seconds) {
    real_seconds = std::clamp(real_seconds, 0.0, max_frame_time);
    ++s_.frame;
    s_.unscaled = float(real_seconds);
    s_.unscaled_time += real_seconds;
    const double game = real_seconds * s_.time_scale;
    s_.delta = float(game);
    s_.time += game;
    s_.fixed_accumulator += game;
    int steps = 0;
    // A tiny epsilon keeps 1/50 s frames from losing a step to rounding.
    while (s_.fixed_accumulator + 1e-9 >= s_.fixed_delta && steps < max_fixed_steps) {
        s_.fixed_accumulator -= s_.fixed_delta;
        ++steps;
    }
    // Cuts a long frame's backlog to one step. At scale 1, a 1/3 s frame has 16 steps due, runs 8
    // and keeps 0.02 s, so fixed_time falls behind time.
    if (steps == max_fixed_steps) s_.fixed_accumulator = std::min(s_.fixed_accumulator, double(s_.fixed_delta));
    return steps;
}

void Time::begin_fixed_step() {
    s_.in_fixed = true;
    s_.fixed_time += s_.fixed_delta;
    // There is one slot, so steps must not nest: a second begin would save the fixed delta over
    // the frame's.
    s_.saved_delta = s_.delta;
    s_.delta = s_.fixed_delta;  // delta_time reads the fixed step inside fixed-step callbacks
}

void Time::end_fixed_step() {
    s_.in_fixed = false;
    s_.delta = s_.saved_delta;
}

}  // namespace pf
