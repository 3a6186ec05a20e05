/*
 * Drives a TweenClock from the frame update and writes its eased progress to a scale, position,
 * colour or fill amount. The authored fields are the source of the timing: sync_timing copies them
 * to the clock before it is played, reset or stepped, so changes made by code take effect at the
 * next such call. TweenBase holds this whole flow, and the derived types supply only apply. The
 * clock's own callback list stays unused, because finish runs the component's bindings and then
 * its callbacks.
 */
#include "platform/tween/tween_component.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/log/log.h"
#include "platform/time/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"

namespace pf {

namespace {

std::vector<std::pair<std::string, int64_t>> ease_names() {
    std::vector<std::pair<std::string, int64_t>> out;
    for (tween::Ease e : tween::kAllEases)
        out.emplace_back(std::string(tween::ease_name(e)), static_cast<int64_t>(e));
    return out;
}

const EnumRegistrar<tween::Ease> ease_enum(ease_names());
// The numbers are the enumerators' values in declaration order, so reordering Style means changing
// them too.
const EnumRegistrar<tween::Style> style_enum({{"Once", 0}, {"Loop", 1}, {"PingPong", 2}});

const ComponentRegistrar<TweenBase> base_type("TweenBase", [](TypeBuilder<TweenBase>& t) {
    t.field("duration", &TweenBase::duration)
        .field("delay", &TweenBase::delay)
        .field("easing", &TweenBase::easing)
        .field("style", &TweenBase::style)
        .field("ignoreTimeScale", &TweenBase::ignore_time_scale)
        .field("onFinished", &TweenBase::on_finished)
        .operation("ResetToBeginning", &TweenBase::reset_to_beginning)
        .operation("PlayForward", &TweenBase::play_forward)
        .operation("PlayReverse", &TweenBase::play_reverse);
});
const ComponentRegistrar<TweenScale> scale_type("TweenScale", [](TypeBuilder<TweenScale>& t) {
    t.base<TweenBase>().field("from", &TweenScale::from).field("to", &TweenScale::to);
});
const ComponentRegistrar<TweenPosition> position_type(
    "TweenPosition", [](TypeBuilder<TweenPosition>& t) {
        t.base<TweenBase>().field("from", &TweenPosition::from).field("to", &TweenPosition::to);
    });
const ComponentRegistrar<TweenColor> color_type("TweenColor", [](TypeBuilder<TweenColor>& t) {
    t.base<TweenBase>().field("from", &TweenColor::from).field("to", &TweenColor::to);
});
const ComponentRegistrar<TweenFill> fill_type("TweenFill", [](TypeBuilder<TweenFill>& t) {
    t.base<TweenBase>().field("from", &TweenFill::from).field("to", &TweenFill::to);
});

bool same_timing(const tween::TweenTiming& a, const tween::TweenTiming& b) {
    return a.duration == b.duration && a.delay == b.delay && a.ease == b.ease &&
           a.style == b.style && a.ignore_time_scale == b.ignore_time_scale;
}

}  // namespace

std::string TweenBase::describe(const char* type) const {
    return std::string(type) + " on \"" + object().name() + "\"";
}

// Progress is kept when the duration changes: halfway through 2 s, a change to 4 s leaves 2 s to
// go.
void TweenBase::sync_timing() {
    tween::TweenTiming t;
    t.duration = duration;
    t.delay = delay;
    t.ease = easing;
    t.style = style;
    t.ignore_time_scale = ignore_time_scale;
    // Only on a change: giving the clock its timing again would restart a running delay.
    if (!same_timing(t, applied_)) {
        clock_.set_timing(t);
        applied_ = t;
    }
}

void TweenBase::reset_to_beginning() {
    sync_timing();
    clock_.reset_to_beginning();
    // Written at once, so the target shows the start value while the delay runs.
    apply(clock_.eased());
}

void TweenBase::play_forward() {
    sync_timing();
    // The clock comes before the switch: playing clears its finished state, so OnEnable does not
    // take this for a replay and progress stays where it is.
    clock_.play_forward();
    set_enabled(true);
}

void TweenBase::play_reverse() {
    sync_timing();
    clock_.play_reverse();
    set_enabled(true);
}

void TweenBase::Awake() {
    applied_.duration = -1;  // force the first sync
    sync_timing();
}

void TweenBase::OnEnable() {
    sync_timing();
    if (clock_.finished()) {
        clock_.reset_to_beginning();
        clock_.play_forward();
    }
    clock_.set_enabled(true);
}

void TweenBase::OnDisable() {
    // Progress and the rest of the delay are kept, so enabling an unfinished tween resumes it.
    clock_.set_enabled(false);
}

void TweenBase::Update() {
    sync_timing();
    const float dt = ignore_time_scale ? Time::unscaled_delta_time() : Time::delta_time();
    const bool done = clock_.step(dt);
    // Nothing is written during the delay. The end value is written before finish runs, so
    // bindings and callbacks find the target already there.
    if (!clock_.waiting_for_delay()) apply(clock_.eased());
    if (done) finish();
}

void TweenBase::finish() {
    // Switched off first, since doing it after the callbacks would cancel a play that one of them
    // started.
    set_enabled(false);
    // The bindings and callbacks may switch the tween on again or destroy its object (which
    // happens at the end of the frame), so they work on copies.
    const std::vector<ui::UiBinding> bindings = on_finished;
    const tween::CallbackList callbacks = callbacks_;
    for (const ui::UiBinding& b : bindings) b.invoke();
    callbacks.notify();
}

void TweenScale::apply(float t) {
    // The mix does not clamp, so an overshooting easing passes `to`: from 1 to 2, an eased 1.1
    // gives 2.1.
    transform().set_local_scale(tween::ScaleValue::mix(from, to, t));
}

void TweenPosition::apply(float t) {
    transform().set_local_position(tween::PositionValue::mix(from, to, t));
}

void TweenColor::apply(float t) {
    // Looked up at each write, so a graphic added later is picked up. The warning comes once per
    // component, as apply can run every frame.
    if (auto* g = get_component<ui::Graphic>()) {
        g->color = tween::ColorValue::mix(from, to, t);
    } else if (!warned_) {
        warned_ = true;
        log_warning(describe("TweenColor") + ": no interface graphic on the object to colour");
    }
}

void TweenFill::apply(float t) {
    if (auto* img = get_component<ui::Image>()) {
        img->fill_amount = tween::FillValue::mix(from, to, t);
    } else if (!warned_) {
        warned_ = true;
        log_warning(describe("TweenFill") + ": no interface image on the object to fill");
    }
}

}  // namespace pf
