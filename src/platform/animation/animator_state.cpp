/*
 * Runs a controller's state machines and turns them into events and one blended pose per part. An
 * advance takes the layers in order: advance_layer cuts the time step at the moments where an exit
 * time is reached or a fade ends, and move_head moves the playheads over those pieces and collects
 * the events they cross. blend_poses then samples the clips where the playheads came to rest and
 * lays the layers over the rest poses. Parameters are shared by the layers, so a trigger used up
 * by a lower layer is gone for the ones above. set_controller sizes the per-part arrays that
 * blending indexes, so it must run again whenever the controller changes.
 */
#include "platform/animation/animator_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/animation/event_crossing.h"
#include "platform/log/log.h"

namespace pf::anim {

namespace {

// Separate bits, so that a lookup can accept several types at once: get_bool takes kBool |
// kTrigger.
constexpr int kFloat = 1, kBool = 2, kTrigger = 4;
// Transitions one layer may take in one advance (stops zero-length states bouncing for ever).
constexpr int kMaxTransitionsPerAdvance = 8;
// Stands for "no exit ahead"; std::min in advance_layer then leaves the step as it was.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Slack when comparing a play time with an exit time it was stepped onto exactly.
constexpr double kTimeSlack = 1e-7;

int type_bit(ParameterType t) {
    switch (t) {
        case ParameterType::Float:
            return kFloat;
        case ParameterType::Bool:
            return kBool;
        case ParameterType::Trigger:
            return kTrigger;
    }
    // A value outside the enum matches no mask, so find_param treats such a parameter as absent.
    return 0;
}

// part_paths returns a reference, so with no controller it needs an empty list that outlives the
// call.
const std::vector<std::string> kNoParts;

// Blends `sample`'s channels into `acc` with `weight`, so that acc ends as the weighted average of
// everything added and its channel weights as the total weight added.
void add_weighted(LocalPose& acc, const LocalPose& sample, float weight) {
    // Past this guard and the channel checks w is above 0, so the divisions by total below cannot
    // be by zero.
    if (weight <= 0) return;
    if (sample.position_weight > 0) {
        const float w = weight * sample.position_weight;
        const float total = acc.position_weight + w;
        // A running average: x = 0 added at 0.75 and then x = 4 at 0.25 gives total 1 and a mix of
        // 0.25, so x = 1. The first sample gets w / total = 1 and replaces whatever acc held.
        acc.position = glm::mix(acc.position, sample.position, w / total);
        acc.position_weight = total;
    }
    if (sample.rotation_weight > 0) {
        const float w = weight * sample.rotation_weight;
        const float total = acc.rotation_weight + w;
        // The first rotation is copied, since acc has none yet that could be blended with.
        acc.rotation = acc.rotation_weight > 0
                           ? blend_rotation(acc.rotation, sample.rotation, w / total)
                           : sample.rotation;
        acc.rotation_weight = total;
    }
    if (sample.scale_weight > 0) {
        const float w = weight * sample.scale_weight;
        const float total = acc.scale_weight + w;
        acc.scale = glm::mix(acc.scale, sample.scale, w / total);
        acc.scale_weight = total;
    }
}

// Lays `top` over `base` with `weight` (a higher layer over the ones below it).
void lay_over(LocalPose& base, const LocalPose& top, float weight) {
    // Updates the channel's coverage and returns how far to mix towards top. Over a base of 1, a w
    // of 0.5 keeps the total at 1 and mixes by 0.5. Over an empty base it gives total 0.5 but a
    // mix of 1: the value is wholly top's, and the weight tells that it covers only half.
    auto over = [weight](float& base_w, float top_w) {
        // Summed channel weights can exceed 1; without the cap, base_w * (1 - w) would turn
        // negative.
        const float w = std::min(1.0f, weight * top_w);
        const float total = base_w * (1 - w) + w;
        const float t = total > 0 ? w / total : 0;
        base_w = total;
        return t;
    };
    if (top.position_weight > 0 && weight > 0) {
        const float t = over(base.position_weight, top.position_weight);
        base.position = glm::mix(base.position, top.position, t);
    }
    if (top.rotation_weight > 0 && weight > 0) {
        const float t = over(base.rotation_weight, top.rotation_weight);
        base.rotation = blend_rotation(base.rotation, top.rotation, t);
    }
    if (top.scale_weight > 0 && weight > 0) {
        const float t = over(base.scale_weight, top.scale_weight);
        base.scale = glm::mix(base.scale, top.scale, t);
    }
}

}  // namespace

AnimatorState::AnimatorState(std::shared_ptr<const Controller> controller) {
    set_controller(std::move(controller));
}

// New values are gathered in a local list first, because the old controller_ and params_ are still
// needed to look up what carries over.
void AnimatorState::set_controller(std::shared_ptr<const Controller> controller) {
    std::vector<float> values;
    if (controller) {
        for (const Parameter& p : controller->parameters) {
            float v = p.type == ParameterType::Float  ? p.default_float
                      : p.type == ParameterType::Bool ? (p.default_bool ? 1.0f : 0.0f)
                                                      : 0.0f;
            if (controller_) {
                // Parameters are matched by name, as the same one may sit at another index in the
                // new asset. A trigger that is still set carries over too.
                const int old = controller_->find_parameter(p.name);
                if (old >= 0 &&
                    controller_->parameters[static_cast<std::size_t>(old)].type == p.type)
                    v = params_[static_cast<std::size_t>(old)];
            }
            values.push_back(v);
        }
    }
    controller_ = std::move(controller);
    params_ = std::move(values);
    // Fades end here, and layer weights set at run time fall back to the authored ones.
    layers_.clear();
    if (controller_) {
        for (const Layer& l : controller_->layers) {
            LayerRun run;
            run.state = l.default_state;
            run.weight = l.weight;
            layers_.push_back(run);
        }
    }
    frame_.events.clear();
    // The frame returned by an earlier advance is this same object, so a reference still held sees
    // its events vanish and its poses reset.
    frame_.poses.assign(part_paths().size(), LocalPose{});
    layer_pose_.assign(part_paths().size(), LocalPose{});
    bind_rest_poses();
}

// Rebuilds the per-part arrays from the poses stored by path. Keeping them by path lets a rest
// pose survive a controller swap, or be set before a controller has that part.
void AnimatorState::bind_rest_poses() {
    const auto& parts = part_paths();
    rest_.assign(parts.size(), LocalPose{});
    has_rest_.assign(parts.size(), 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto it = rest_by_path_.find(parts[i]);
        if (it == rest_by_path_.end()) continue;
        rest_[i] = it->second;
        // Full weights whatever the caller passed: lay_over then computes 1 * (1 - w) + w, so the
        // part's coverage stays 1 under any layers.
        rest_[i].position_weight = rest_[i].rotation_weight = rest_[i].scale_weight = 1.0f;
        has_rest_[i] = 1;
    }
}

void AnimatorState::set_rest_pose(const std::string& path, const LocalPose& rest) {
    rest_by_path_[path] = rest;
    bind_rest_poses();
}

const std::vector<std::string>& AnimatorState::part_paths() const {
    return controller_ ? controller_->part_paths : kNoParts;
}

void AnimatorState::warn_once(const std::string& what) const {
    // The text alone is the key and the set is not cleared on a swap, so a message already logged
    // stays silent under the next controller as well.
    if (warned_.insert(what).second) {
        const std::string name = controller_ ? controller_->name : std::string("(none)");
        pf::log_warning("Animator with controller \"" + name + "\": " + what);
    }
}

int AnimatorState::find_param(std::string_view name, int type_mask) const {
    if (!controller_) return -1;
    const int i = controller_->find_parameter(name);
    if (i < 0) return -1;
    // A parameter of the wrong type counts as missing: set_float on a bool warns that there is no
    // such float and leaves the bool alone.
    if (!(type_bit(controller_->parameters[static_cast<std::size_t>(i)].type) & type_mask))
        return -1;
    return i;
}

bool AnimatorState::set_param(std::string_view name, int type, const char* kind, float value) {
    const int i = find_param(name, type);
    if (i < 0) {
        warn_once(std::string("no ") + kind + " parameter \"" + std::string(name) + "\"");
        return false;
    }
    params_[static_cast<std::size_t>(i)] = value;
    return true;
}

bool AnimatorState::set_float(std::string_view name, float value) {
    // A NaN or infinity is stored as 0. As a speed parameter it would make the playhead's target
    // time non-finite, and move_head would then refuse to move.
    return set_param(name, kFloat, "float", std::isfinite(value) ? value : 0.0f);
}

bool AnimatorState::set_bool(std::string_view name, bool value) {
    return set_param(name, kBool, "bool", value ? 1.0f : 0.0f);
}

// The trigger stays set across frames until a transition that has it as a condition is taken, or
// until it is reset.
bool AnimatorState::set_trigger(std::string_view name) { return set_param(name, kTrigger, "trigger", 1.0f); }

bool AnimatorState::reset_trigger(std::string_view name) { return set_param(name, kTrigger, "trigger", 0.0f); }

float AnimatorState::get_float(std::string_view name) const {
    const int i = find_param(name, kFloat);
    return i < 0 ? 0.0f : params_[static_cast<std::size_t>(i)];
}

bool AnimatorState::get_bool(std::string_view name) const {
    const int i = find_param(name, kBool | kTrigger);
    return i >= 0 && params_[static_cast<std::size_t>(i)] != 0.0f;
}

// `layer` is both input and output: a negative value is replaced by the layer found. On failure it
// keeps its value, so the callers' warnings print the layer that was asked for.
bool AnimatorState::resolve_layer(std::string_view state, int& layer, int& index) const {
    if (!controller_) return false;
    if (layer >= 0) {
        if (layer >= layer_count()) return false;
        index = layer_def(layer).find_state(state);
        return index >= 0;
    }
    for (int l = 0; l < layer_count(); ++l) {
        index = layer_def(l).find_state(state);
        if (index >= 0) {
            layer = l;
            return true;
        }
    }
    return false;
}

bool AnimatorState::play(std::string_view state, int layer) {
    int index = -1;
    if (!resolve_layer(state, layer, index)) {
        warn_once("no state \"" + std::string(state) + "\" to play on layer " +
                  std::to_string(layer));
        return false;
    }
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    if (run.next == index) return true;
    // Only a no-op when no fade runs. While A fades to B, playing A again drops the fade and
    // restarts A from 0, and playing B leaves the fade alone.
    if (run.next < 0 && run.state == index) return true;
    run.state = index;
    run.head = Playhead{};
    run.next = -1;
    return true;
}

bool AnimatorState::play_from_start(std::string_view state, int layer, float normalized_time) {
    int index = -1;
    if (!resolve_layer(state, layer, index)) {
        warn_once("no state \"" + std::string(state) + "\" to play on layer " +
                  std::to_string(layer));
        return false;
    }
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    run.state = index;
    run.next = -1;
    const State& st = state_def(layer, index);
    const double len = st.clip ? st.clip->length : 0.0;
    // The fraction is not wrapped: 1.5 on a 2 s clip starts at 3 s. Fresh is set so that an event
    // exactly at the start time can still fire. A state without a clip starts at 0.
    run.head = Playhead{std::isfinite(normalized_time) ? normalized_time * len : 0.0, true};
    return true;
}

int AnimatorState::layer_index(std::string_view name) const {
    return controller_ ? controller_->find_layer(name) : -1;
}

bool AnimatorState::set_layer_weight(int layer, float weight) {
    if (layer < 0 || layer >= layer_count()) {
        warn_once("no layer " + std::to_string(layer) + " to weigh");
        return false;
    }
    // Finiteness is tested first because std::clamp would let a NaN through.
    layers_[static_cast<std::size_t>(layer)].weight =
        std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    return true;
}

float AnimatorState::layer_weight(int layer) const {
    if (layer < 0 || layer >= layer_count()) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

const State& AnimatorState::state_def(int layer, int state) const {
    return layer_def(layer).states[static_cast<std::size_t>(state)];
}

// The product may be 0 or negative, which callers must allow for. With speed 1, a state speed of
// 1.5 and a parameter of 2, the clip runs 3 s per second.
double AnimatorState::state_rate(int layer, int state) const {
    const State& st = state_def(layer, state);
    double rate = static_cast<double>(speed_) * st.speed;
    if (st.speed_parameter >= 0) rate *= params_[static_cast<std::size_t>(st.speed_parameter)];
    return rate;
}

std::string_view AnimatorState::current_state_name(int layer) const {
    if (layer < 0 || layer >= layer_count()) return {};
    return state_def(layer, layers_[static_cast<std::size_t>(layer)].state).name;
}

float AnimatorState::current_clip_length(int layer) const {
    if (layer < 0 || layer >= layer_count()) return 0.0f;
    const State& st = state_def(layer, layers_[static_cast<std::size_t>(layer)].state);
    return st.clip ? st.clip->length : 0.0f;
}

float AnimatorState::current_state_speed(int layer) const {
    if (layer < 0 || layer >= layer_count()) return 0.0f;
    const State& st = state_def(layer, layers_[static_cast<std::size_t>(layer)].state);
    float s = st.speed;
    if (st.speed_parameter >= 0) s *= params_[static_cast<std::size_t>(st.speed_parameter)];
    return s;
}

float AnimatorState::current_state_time(int layer) const {
    if (layer < 0 || layer >= layer_count()) return 0.0f;
    return static_cast<float>(layers_[static_cast<std::size_t>(layer)].head.time);
}

float AnimatorState::current_normalized_time(int layer) const {
    const float len = current_clip_length(layer);
    // A state with no length counts as fully played, in line with ready_transition, which ignores
    // exit times there. A layer that does not exist gives 0.
    if (len <= 0) return layer >= 0 && layer < layer_count() ? 1.0f : 0.0f;
    return current_state_time(layer) / len;
}

bool AnimatorState::is_in_transition(int layer) const {
    return layer >= 0 && layer < layer_count() &&
           layers_[static_cast<std::size_t>(layer)].next >= 0;
}

std::string_view AnimatorState::next_state_name(int layer) const {
    if (!is_in_transition(layer)) return {};
    return state_def(layer, layers_[static_cast<std::size_t>(layer)].next).name;
}

// All conditions must hold, so an empty list passes and the transition depends on its exit time
// alone, if it has one.
bool AnimatorState::conditions_hold(const Transition& t) const {
    for (const Condition& c : t.conditions) {
        const float v = params_[static_cast<std::size_t>(c.parameter)];
        switch (c.mode) {
            case ConditionMode::Greater:
                if (!(v > c.threshold)) return false;
                break;
            case ConditionMode::Less:
                if (!(v < c.threshold)) return false;
                break;
            case ConditionMode::True:
            // Reading a trigger does not use it up; take_transition does that, so a transition
            // that fails on another condition leaves it set.
            case ConditionMode::Trigger:
                if (v == 0.0f) return false;
                break;
            case ConditionMode::False:
                if (v != 0.0f) return false;
                break;
        }
    }
    return true;
}

// The order of transitions in the asset is their priority: the first one that qualifies wins.
const Transition* AnimatorState::ready_transition(int layer) const {
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const State& st = state_def(layer, run.state);
    const double len = st.clip ? st.clip->length : 0.0;
    for (const Transition& t : layer_def(layer).transitions) {
        if (t.from >= 0 && t.from != run.state) continue;
        // A negative `from` means any state. Without this check, a bool that stays true would
        // restart the target state over and over.
        if (t.from < 0 && t.to == run.state && !t.can_transition_to_self) continue;
        // Head time is unwrapped, so an exit passed once stays passed on later loops. An exit at
        // 0.75 of a 2 s clip opens at 1.5 s, and the slack admits a head that rounding left at
        // 1.49999995.
        if (t.exit_time && len > 0 && run.head.time < *t.exit_time * len - kTimeSlack) continue;
        if (!conditions_hold(t)) continue;
        return &t;
    }
    return nullptr;
}

// Animator seconds until the nearest exit time that would let a transition start. Its filters must
// agree with ready_transition, or steps would stop at moments where nothing can begin, or run past
// one where something could.
double AnimatorState::time_to_next_exit(int layer) const {
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const State& st = state_def(layer, run.state);
    const double len = st.clip ? st.clip->length : 0.0;
    const double rate = state_rate(layer, run.state);
    // A held or backward playhead does not reach an exit ahead of it.
    if (len <= 0 || rate <= 0) return kInf;
    double best = kInf;
    for (const Transition& t : layer_def(layer).transitions) {
        if (!t.exit_time) continue;
        if (t.from >= 0 && t.from != run.state) continue;
        if (t.from < 0 && t.to == run.state && !t.can_transition_to_self) continue;
        const double target = *t.exit_time * len;
        // Exits already reached are left to ready_transition; counted here, they would give a zero
        // or negative step.
        if (run.head.time >= target - kTimeSlack || !conditions_hold(t)) continue;
        // Clip seconds are divided by the rate: with the head at 1.5 s, an exit at 1.8 s and a
        // rate of 2, the exit is 0.15 s away.
        best = std::min(best, (target - run.head.time) / rate);
    }
    return best;
}

void AnimatorState::take_transition(int layer, const Transition& t) {
    // Triggers are used up when the transition starts, not when its fade ends, so one trigger
    // cannot start a second transition in the same advance.
    for (const Condition& c : t.conditions)
        if (c.mode == ConditionMode::Trigger) params_[static_cast<std::size_t>(c.parameter)] = 0.0f;
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    if (t.duration <= 0) {
        run.state = t.to;
        run.head = Playhead{};
        run.next = -1;
        return;
    }
    // The source stays in run.state and keeps playing during the fade; advance_layer puts the
    // target in its place at the end.
    run.next = t.to;
    run.next_head = Playhead{};
    run.fade_elapsed = 0;
    run.fade_duration = t.duration;
}

// `step` is in animator seconds and `at` is how far into the current advance it begins.
void AnimatorState::move_head(int layer, int state, Playhead& head, double step, double at) {
    const double rate = state_rate(layer, state);
    const double from = head.time;
    const double to = from + step * rate;
    // Returning before `fresh` is cleared matters: an event at the start of a clip held at speed 0
    // keeps its chance until play moves.
    if (!std::isfinite(to) || to == from) return;
    const State& st = state_def(layer, state);
    if (st.clip) {
        cross_events(*st.clip, from, to, head.fresh, [&](const ClipEvent& e, double when) {
            FiredEvent f;
            f.operation = e.operation;
            f.argument = e.argument;
            f.clip = st.clip->name;
            f.clip_time = e.time;
            // Converts the crossing back to seconds since the advance began: at 0.1, from 1.0,
            // when 1.4 and rate 2 give 0.3. The rate is not 0 here, as the head would not have
            // moved, and in backward play both signs cancel out.
            f.at = static_cast<float>(at + (when - from) / rate);
            f.layer = layer;
            f.state = st.name;
            frame_.events.push_back(std::move(f));
        });
    }
    head.time = to;
    // The next step begins at this very time, and an event there must not fire twice.
    head.fresh = false;
}

void AnimatorState::advance_layer(int layer, double dt) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // Fades follow the animator's speed but not the states' own, and the absolute value lets them
    // finish in backward play too.
    const double fade_rate = std::abs(static_cast<double>(speed_));
    double remaining = dt, at = 0;
    int taken = 0;
    // Each pass runs play up to the next moment a transition may begin or a fade ends.
    for (int pass = 0; pass < 4 * kMaxTransitionsPerAdvance + 4; ++pass) {
        // Transitions are not looked for during a fade, so a running fade is not interrupted by
        // one; those that are ready wait for its end.
        if (run.next < 0 && taken < kMaxTransitionsPerAdvance) {
            if (const Transition* t = ready_transition(layer)) {
                take_transition(layer, *t);
                ++taken;
                // Taking a transition uses no time, so the next pass can chain another. As this
                // comes before the check of the remaining time, an advance by 0 still takes
                // transitions.
                continue;
            }
        }
        if (remaining <= 0) return;
        double step = remaining;
        if (run.next >= 0) {
            // At speed 0 a fade does not progress, and the test also avoids dividing by zero. With
            // 0.2 s of fade left at speed 2, the step is cut to 0.1 s.
            if (fade_rate > 0)
                step = std::min(step, (run.fade_duration - run.fade_elapsed) / fade_rate);
        } else if (taken < kMaxTransitionsPerAdvance) {
            step = std::min(step, time_to_next_exit(layer));
        }
        step = std::max(step, 0.0);
        move_head(layer, run.state, run.head, step, at);
        if (run.next >= 0) {
            move_head(layer, run.next, run.next_head, step, at);
            run.fade_elapsed += step * fade_rate;
            // Added-up steps can fall just short of the duration; the slack ends the fade now
            // instead of leaving a sliver for another pass.
            if (run.fade_elapsed >= run.fade_duration - kTimeSlack) {
                run.state = run.next;
                // The target keeps the time it played while fading in: after a 0.3 s fade at
                // normal rate it goes on from 0.3 s.
                run.head = run.next_head;
                run.next = -1;
            }
        }
        remaining -= step;
        at += step;
    }
    // Out of passes (a chain of instant transitions): play the rest of the step where it stands.
    if (remaining > 0) {
        move_head(layer, run.state, run.head, remaining, at);
        if (run.next >= 0) move_head(layer, run.next, run.next_head, remaining, at);
    }
}

void AnimatorState::accumulate_state(int layer, int state, const Playhead& head, float weight) {
    const State& st = state_def(layer, state);
    if (!st.clip || weight <= 0) return;
    const float t = clip_sample_time(*st.clip, head.time);
    for (std::size_t k = 0; k < st.clip->tracks.size(); ++k) {
        // track_parts runs parallel to the clip's tracks and maps track k to its index in
        // part_paths.
        const LocalPose sample = st.clip->sample_track(k, t);
        add_weighted(layer_pose_[static_cast<std::size_t>(st.track_parts[k])], sample, weight);
    }
}

void AnimatorState::blend_poses() {
    auto& out = frame_.poses;
    // Starting afresh on each call keeps the last frame's pose out of this one. Parts without a
    // rest pose begin with an empty pose, so their weights show the animation's coverage.
    for (std::size_t p = 0; p < out.size(); ++p) out[p] = has_rest_[p] ? rest_[p] : LocalPose{};
    for (int l = 0; l < layer_count(); ++l) {
        const LayerRun& run = layers_[static_cast<std::size_t>(l)];
        // The base layer always plays in full; its weight is only kept for those who read it.
        const float weight = l == 0 ? 1.0f : run.weight;
        if (weight <= 0) continue;
        // The scratch pose is shared by the layers; what the previous layer left would otherwise
        // be averaged in.
        std::fill(layer_pose_.begin(), layer_pose_.end(), LocalPose{});
        float fade = 0;
        if (run.next >= 0 && run.fade_duration > 0)
            fade = static_cast<float>(std::clamp(run.fade_elapsed / run.fade_duration, 0.0, 1.0));
        // At 0.1 s of a 0.4 s fade the source weighs 0.75 and the target 0.25. If only the source
        // animates a part, its channels total 0.75 and the part eases towards what lies below.
        accumulate_state(l, run.state, run.head, 1.0f - fade);
        if (run.next >= 0) accumulate_state(l, run.next, run.next_head, fade);
        for (std::size_t p = 0; p < out.size(); ++p)
            if (layer_pose_[p].any()) lay_over(out[p], layer_pose_[p], weight);
    }
}

const AnimatorFrame& AnimatorState::advance(float dt) {
    // Cleared before the controller check, so that events are not reported again once the
    // controller is gone.
    frame_.events.clear();
    if (!controller_) return frame_;
    const double step = std::isfinite(dt) && dt > 0 ? dt : 0.0;
    for (int l = 0; l < layer_count(); ++l) advance_layer(l, step);
    // Events were appended layer by layer, so they need sorting by time; the stable sort is what
    // keeps layer order for equal times.
    std::stable_sort(frame_.events.begin(), frame_.events.end(),
                     [](const FiredEvent& a, const FiredEvent& b) { return a.at < b.at; });
    // Blending comes after all layers have moved, so the pose shows the end of the step, not the
    // moments at which events fired.
    blend_poses();
    return frame_;
}

}  // namespace pf::anim
