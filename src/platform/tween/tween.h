// Value tweens: scale and position (3-vectors), colour (RGBA, each channel kept in 0..1) and fill
// amount (0..1), moved from `from` to `to` by a TweenClock. Seconds. One object, one thread.
#pragma once

#include <algorithm>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/tween/tween_clock.h"

namespace pf::tween {

struct ScaleValue {
    using type = glm::vec3;
    static type mix(const type& a, const type& b, float t) { return a + (b - a) * t; }
};
struct PositionValue {
    using type = glm::vec3;
    static type mix(const type& a, const type& b, float t) { return a + (b - a) * t; }
};
// Overshooting curves would leave the displayable range, so colours and fills are clamped.
struct ColorValue {
    using type = glm::vec4;
    static type mix(const type& a, const type& b, float t) {
        return glm::clamp(a + (b - a) * t, type(0.0f), type(1.0f));
    }
};
struct FillValue {
    using type = float;
    static type mix(type a, type b, float t) { return std::clamp(a + (b - a) * t, 0.0f, 1.0f); }
};

template <class Kind>
class Tween {
public:
    using Value = typename Kind::type;

    Tween() = default;
    Tween(Value from, Value to, TweenTiming timing = {}) : from_(from), to_(to), clock_(timing) {}

    void set_from(Value v) { from_ = v; }
    void set_to(Value v) { to_ = v; }
    Value from() const { return from_; }
    Value to() const { return to_; }

    TweenClock& clock() { return clock_; }
    const TweenClock& clock() const { return clock_; }
    void set_timing(const TweenTiming& t) { clock_.set_timing(t); }
    const TweenTiming& timing() const { return clock_.timing(); }

    void reset_to_beginning() { clock_.reset_to_beginning(); }
    void play_forward() { clock_.play_forward(); }
    void play_reverse() { clock_.play_reverse(); }
    void set_enabled(bool on) { clock_.set_enabled(on); }
    bool enabled() const { return clock_.enabled(); }
    bool finished() const { return clock_.finished(); }
    int add_on_finished(TweenClock::Callback cb) { return clock_.add_on_finished(std::move(cb)); }
    bool remove_on_finished(int id) { return clock_.remove_on_finished(id); }

    // The value at the current progress.
    Value value() const { return Kind::mix(from_, to_, clock_.eased()); }

    // Moves time on and returns the new value. The finished callbacks run last and may destroy
    // this tween; the value returned is a copy taken before them.
    Value advance(float dt) {
        const bool done = clock_.step(dt);
        const Value v = value();
        if (done) clock_.notify_finished();
        return v;
    }

private:
    Value from_{};
    Value to_{};
    TweenClock clock_;
};

using ScaleTween = Tween<ScaleValue>;
using PositionTween = Tween<PositionValue>;
using ColorTween = Tween<ColorValue>;
using FillTween = Tween<FillValue>;

}  // namespace pf::tween
