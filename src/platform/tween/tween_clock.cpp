/*
 * Advances a tween's linear progress between 0 and 1. Time given to step first uses up the delay,
 * and what is left moves progress by its share of the duration, in the way the style asks. Only a
 * once tween ends: step then switches the clock off and returns true, leaving the callbacks to the
 * caller. Play calls change the direction but keep progress and any delay already served;
 * reset_to_beginning is what brings the delay back.
 */
#include "platform/tween/tween_clock.h"

#include <algorithm>
#include <cmath>

namespace pf::tween {

namespace {
float non_negative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}
}  // namespace

void TweenClock::set_timing(const TweenTiming& timing) {
    timing_ = timing;
    timing_.duration = non_negative(timing.duration);
    timing_.delay = non_negative(timing.delay);
    if (!started_) delay_left_ = timing_.delay;
}

void TweenClock::reset_to_beginning() {
    progress_ = forward_ ? 0.0f : 1.0f;
    started_ = false;
    delay_left_ = timing_.delay;
    finished_ = false;
}

void TweenClock::play_forward() {
    forward_ = true;
    enabled_ = true;
    finished_ = false;
}

void TweenClock::play_reverse() {
    forward_ = false;
    enabled_ = true;
    finished_ = false;
}

void TweenClock::set_progress(float p) {
    progress_ = std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
}

bool TweenClock::step(float dt) {
    if (!enabled_) return false;
    double left = std::isfinite(dt) && dt > 0 ? dt : 0.0;
    if (!started_) {
        if (left < delay_left_) {
            delay_left_ -= static_cast<float>(left);
            return false;
        }
        // The rest of the step goes into movement: with 0.1 s of delay left, a 0.25 s step moves
        // by 0.15 s.
        left -= delay_left_;
        delay_left_ = 0;
        started_ = true;
    }
    const double dur = timing_.duration;
    double p = progress_;
    const double move = dur > 0 ? left / dur : (timing_.style == Style::Once ? 1.0 : 0.0);
    // A once tween goes on even without movement, so one already standing at its end still
    // finishes.
    if (move == 0.0 && timing_.style != Style::Once) return false;
    switch (timing_.style) {
        case Style::Once: {
            p += forward_ ? move : -move;
            const bool done = forward_ ? p >= 1.0 : p <= 0.0;
            progress_ = static_cast<float>(std::clamp(p, 0.0, 1.0));
            if (done) {
                enabled_ = false;
                finished_ = true;
                return true;
            }
            return false;
        }
        case Style::Loop: {
            p += forward_ ? move : -move;
            p = std::fmod(p, 1.0);
            if (p < 0) p += 1.0;
            // Exactly whole loops land on the end they head for, not back at the start.
            if (p == 0.0 && move > 0 && forward_) p = 1.0;
            progress_ = static_cast<float>(p);
            return false;
        }
        case Style::PingPong: {
            // Unfold the bounce onto a line of period 2: [0,1] forward, [1,2] backward.
            double u = forward_ ? p : 2.0 - p;
            // From 0.75 forward, a move of 0.5 gives 1.25, which is progress 0.75 going backward.
            u = std::fmod(u + move, 2.0);
            if (u < 0) u += 2.0;
            forward_ = u <= 1.0;
            progress_ = static_cast<float>(forward_ ? u : 2.0 - u);
            return false;
        }
    }
    return false;
}

}  // namespace pf::tween
