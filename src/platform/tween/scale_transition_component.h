// A scale transition on an object: scales it in (appear) and out (disappear), each phase with
// its own duration, delay, start and end scale and easing, on real time by default (so it plays
// while the game is paused). Plays in when the object becomes active unless told otherwise.
// Calls its bindings and callbacks when a phase ends. Seconds, scale factors. Behaviour; main
// thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/tween/scale_transition.h"
#include "platform/ui/ui_binding.h"

namespace pf {

class ScaleTransition : public Behaviour {
public:
    // Authored fields: "inDuration", "inDelay", "inFrom", "inTo", "inEasing", the same for
    // "out...", "playInOnEnable", "ignoreTimeScale", "onInFinished", "onOutFinished".
    tween::TransitionPhase in{0.25f, 0.0f, glm::vec3(0.0f), glm::vec3(1.0f), tween::Ease::BackOut};
    tween::TransitionPhase out{0.2f, 0.0f, glm::vec3(1.0f), glm::vec3(0.0f), tween::Ease::BackIn};
    bool play_in_on_enable = true;
    bool ignore_time_scale = true;
    std::vector<ui::UiBinding> on_in_finished;
    std::vector<ui::UiBinding> on_out_finished;

    // Starts a phase from its beginning (after its delay), replacing one in progress.
    void play_in();
    void play_out();
    bool is_playing() const { return transition_.is_playing(); }
    tween::ScaleTransition::Phase phase() const { return transition_.phase(); }

    float in_duration() const { return in.duration; }
    float out_duration() const { return out.duration; }
    float in_delay() const { return in.delay; }  // the appear delay
    void set_in_delay(float seconds) { in.delay = seconds; }

    int add_on_in_finished(std::function<void()> cb) { return in_done_.add(std::move(cb)); }
    int add_on_out_finished(std::function<void()> cb) { return out_done_.add(std::move(cb)); }
    bool remove_on_in_finished(int id) { return in_done_.remove(id); }
    bool remove_on_out_finished(int id) { return out_done_.remove(id); }

    void OnEnable() override;
    void Update() override;

private:
    void start(tween::ScaleTransition::Phase phase);
    void finished(tween::ScaleTransition::Phase phase);

    tween::ScaleTransition transition_;
    tween::CallbackList in_done_;
    tween::CallbackList out_done_;
};

}  // namespace pf
