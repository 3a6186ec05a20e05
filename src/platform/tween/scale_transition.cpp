/*
 * Plays one phase at a time through a single tween: start rebuilds it from the current settings,
 * and advance steps it, caches its scale and reports the end.
 */
#include "platform/tween/scale_transition.h"

namespace pf::tween {

ScaleTransition::ScaleTransition(ScaleTransitionSettings settings)
    : settings_(settings), scale_(settings.in.to) {}

void ScaleTransition::start(Phase phase) {
    const TransitionPhase& p = phase == Phase::In ? settings_.in : settings_.out;
    TweenTiming timing;
    timing.duration = p.duration;
    timing.delay = p.delay;
    timing.ease = p.ease;
    timing.style = Style::Once;
    timing.ignore_time_scale = settings_.ignore_time_scale;
    tween_ = ScaleTween(p.from, p.to, timing);
    tween_.reset_to_beginning();
    tween_.play_forward();
    phase_ = phase;
    // Lets scale() show the new phase's first value before any advance.
    scale_ = tween_.value();
}

void ScaleTransition::play_in() {
    start(Phase::In);
}
void ScaleTransition::play_out() {
    start(Phase::Out);
}

glm::vec3 ScaleTransition::advance(float dt) {
    if (phase_ == Phase::Idle) return scale_;
    const bool done = tween_.clock().step(dt);
    scale_ = tween_.value();
    const glm::vec3 result = scale_;
    if (done) {
        const Phase ended = phase_;
        // Idle is set before the callbacks run, so a phase started by one of them is not cancelled
        // on return.
        phase_ = Phase::Idle;
        (ended == Phase::In ? in_done_ : out_done_).notify();
    }
    return result;
}

}  // namespace pf::tween
