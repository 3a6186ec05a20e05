// The timing of one tween: delay, duration, easing, once / loop / ping-pong, direction, the
// enabled switch and the finished callbacks. Seconds. One object, one thread (the main thread).
#pragma once

#include "platform/tween/callback_list.h"
#include "platform/tween/easing.h"

namespace pf::tween {

enum class Style { Once, Loop, PingPong };

struct TweenTiming {
    float duration = 1.0f;  // seconds from one end to the other; 0 jumps
    float delay = 0.0f;     // seconds waited after a reset (or the first play) before moving
    Ease ease = Ease::Linear;
    Style style = Style::Once;
    bool ignore_time_scale = false;  // the owner should advance it with real time
};

class TweenClock {
public:
    using Callback = CallbackList::Callback;

    explicit TweenClock(TweenTiming timing = {}) { set_timing(timing); }

    // Negative or non-finite times count as 0.
    void set_timing(const TweenTiming& timing);
    const TweenTiming& timing() const { return timing_; }

    // Back to the start of the current direction (progress 0 forward, 1 backward); the delay
    // runs again and the finished state clears. The enabled switch is left as it is.
    void reset_to_beginning();
    // Enables and plays towards the end (forward) or the start (reverse) from where it stands.
    void play_forward();
    void play_reverse();
    void set_enabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    bool forward() const { return forward_; }
    // A once tween that reached its end (and switched itself off); cleared by reset or play.
    bool finished() const { return finished_; }
    bool waiting_for_delay() const { return !started_; }

    float progress() const { return progress_; }  // linear, 0..1
    void set_progress(float p);
    float eased() const { return ease(timing_.ease, progress_); }

    // Runs when a once tween reaches its end. Returns an id for remove_on_finished.
    int add_on_finished(Callback cb) { return callbacks_.add(std::move(cb)); }
    bool remove_on_finished(int id) { return callbacks_.remove(id); }
    void clear_on_finished() { callbacks_.clear(); }

    // Moves time on while enabled (negative or non-finite dt counts as 0). True when a once tween
    // reached its end in this step; the caller then runs notify_finished().
    bool step(float dt);
    // Calls the finished callbacks (a copy of the list: they may change or destroy the tween, so
    // callers touch nothing of it afterwards).
    void notify_finished() const { callbacks_.notify(); }

private:
    TweenTiming timing_;
    float progress_ = 0.0f;
    float delay_left_ = 0.0f;
    bool forward_ = true;
    bool enabled_ = true;
    bool started_ = false;
    bool finished_ = false;
    CallbackList callbacks_;
};

}  // namespace pf::tween
