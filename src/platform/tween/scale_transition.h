// A screen transition that scales a panel in (appear) and out (disappear), each phase with its own
// duration, delay, start and end scale and easing. Seconds, scale factors. One object, one thread.
#pragma once

#include <glm/vec3.hpp>

#include "platform/tween/tween.h"

namespace pf::tween {

struct TransitionPhase {
    float duration = 0.25f;
    float delay = 0.0f;
    glm::vec3 from{0.0f};
    glm::vec3 to{1.0f};
    Ease ease = Ease::BackOut;
};

struct ScaleTransitionSettings {
    TransitionPhase in{0.25f, 0.0f, glm::vec3(0.0f), glm::vec3(1.0f), Ease::BackOut};
    TransitionPhase out{0.2f, 0.0f, glm::vec3(1.0f), glm::vec3(0.0f), Ease::BackIn};
    bool play_in_on_enable = true;  // the owner plays the appear phase when its object shows
    bool ignore_time_scale = true;  // the owner advances it with real time (works while paused)
};

class ScaleTransition {
public:
    enum class Phase { Idle, In, Out };
    using Callback = TweenClock::Callback;

    explicit ScaleTransition(ScaleTransitionSettings settings = {});

    ScaleTransitionSettings& settings() { return settings_; }
    const ScaleTransitionSettings& settings() const { return settings_; }
    float in_duration() const { return settings_.in.duration; }
    float out_duration() const { return settings_.out.duration; }
    float in_delay() const { return settings_.in.delay; }
    void set_in_delay(float seconds) { settings_.in.delay = seconds; }

    // Starts a phase from its beginning (its delay runs first), replacing a phase in progress.
    void play_in();
    void play_out();
    Phase phase() const { return phase_; }
    bool is_playing() const { return phase_ != Phase::Idle; }

    // The scale now: before any phase the appear phase's end scale (shown).
    glm::vec3 scale() const { return scale_; }
    // Moves the running phase on; at its end the phase's callbacks run (they may destroy this
    // transition; the scale returned is a copy taken before them).
    glm::vec3 advance(float dt);

    int add_on_in_finished(Callback cb) { return in_done_.add(std::move(cb)); }
    int add_on_out_finished(Callback cb) { return out_done_.add(std::move(cb)); }
    bool remove_on_in_finished(int id) { return in_done_.remove(id); }
    bool remove_on_out_finished(int id) { return out_done_.remove(id); }

private:
    void start(Phase phase);

    ScaleTransitionSettings settings_;
    ScaleTween tween_;
    Phase phase_ = Phase::Idle;
    glm::vec3 scale_;
    CallbackList in_done_;
    CallbackList out_done_;
};

}  // namespace pf::tween
