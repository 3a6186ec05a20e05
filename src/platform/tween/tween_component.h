// Tween components: move one value of their object from `from` to `to` over `duration` seconds
// after `delay`, with a named easing and a style (once, loop, ping-pong), on game time unless
// `ignoreTimeScale`. A once tween that reaches its end switches itself off and calls its
// on-finished bindings and callbacks. The behaviour's enabled switch is the tween's switch.
// TweenScale / TweenPosition write the local scale / position; TweenColor the colour of an
// interface Graphic on the object; TweenFill the fill amount of an interface Image.
// Behaviours; main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_binding.h"

namespace pf {

// What every tween component shares: timing, the switch, the finished notifications.
class TweenBase : public Behaviour {
public:
    // Authored fields ("duration", "delay", "easing", "style", "ignoreTimeScale", "onFinished").
    float duration = 1.0f;
    float delay = 0.0f;
    tween::Ease easing = tween::Ease::Linear;  // content: "linear", "quad_in", ... "bounce_in_out"
    tween::Style style = tween::Style::Once;   // content: "Once", "Loop", "PingPong"
    bool ignore_time_scale = false;
    std::vector<ui::UiBinding> on_finished;

    // Back to the start (the value is written at once); the delay runs again.
    void reset_to_beginning();
    // Switches the tween on and plays towards `to` (PlayReverse: towards `from`) from where
    // it stands. Switching a finished once tween on by its enabled switch plays it again from
    // the beginning.
    void play_forward();
    void play_reverse();
    bool finished() const { return clock_.finished(); }
    float progress() const { return clock_.progress(); }  // linear 0..1

    // Code callbacks run after the bindings when a once tween ends; ids for removal.
    int add_on_finished(std::function<void()> cb) { return callbacks_.add(std::move(cb)); }
    bool remove_on_finished(int id) { return callbacks_.remove(id); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Writes the value at eased progress `t` (0 = from, 1 = to) to the target.
    virtual void apply(float t) {}
    std::string describe(const char* type) const;

private:
    void sync_timing();
    void finish();

    tween::TweenClock clock_;
    tween::CallbackList callbacks_;
    tween::TweenTiming applied_;  // the timing the clock was last given
};

class TweenScale : public TweenBase {
public:
    glm::vec3 from{1.0f};  // "from", "to"
    glm::vec3 to{1.0f};

protected:
    void apply(float t) override;
};

class TweenPosition : public TweenBase {
public:
    glm::vec3 from{0.0f};  // local positions
    glm::vec3 to{0.0f};

protected:
    void apply(float t) override;
};

class TweenColor : public TweenBase {
public:
    glm::vec4 from{1.0f};  // RGBA 0..1 ("#RRGGBBAA" in content)
    glm::vec4 to{1.0f};

protected:
    void apply(float t) override;

private:
    bool warned_ = false;
};

class TweenFill : public TweenBase {
public:
    float from = 0.0f;  // fill amounts 0..1
    float to = 1.0f;

protected:
    void apply(float t) override;

private:
    bool warned_ = false;
};

}  // namespace pf
