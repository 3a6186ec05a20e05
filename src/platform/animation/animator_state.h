// The run-time state of one animated object: parameter values, the state playing on each layer,
// cross-fades, speed, layer weights and the root-motion switch. `advance(dt)` moves play on by dt
// seconds and reports the events crossed and the blended local pose of every animated part.
// Shares the controller asset; one object, one thread (the main thread).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/controller.h"
#include "platform/animation/fired_event.h"
#include "platform/animation/local_pose.h"

namespace pf::anim {

// What one advance produced. `poses` runs parallel to AnimatorState::part_paths().
struct AnimatorFrame {
    std::vector<FiredEvent> events;  // in the order play crossed them; equal times by layer
    std::vector<LocalPose> poses;
};

class AnimatorState {
public:
    AnimatorState() = default;
    explicit AnimatorState(std::shared_ptr<const Controller> controller);

    // Swaps the controller asset: every layer starts its default state from the beginning;
    // parameters present in both (same name and type) keep their values, the rest take the new
    // defaults. Speed, root motion and rest poses are kept. Null leaves nothing playing.
    void set_controller(std::shared_ptr<const Controller> controller);
    const std::shared_ptr<const Controller>& controller() const { return controller_; }

    // Parameters. False (and one warning per name) when the controller has no such parameter of
    // that type.
    bool set_float(std::string_view name, float value);
    bool set_bool(std::string_view name, bool value);
    bool set_trigger(std::string_view name);
    bool reset_trigger(std::string_view name);
    float get_float(std::string_view name) const;  // 0 when absent
    bool get_bool(std::string_view name) const;    // false when absent; triggers: set or not

    // Plays `state` on `layer` (-1: the first layer that has it). Already playing (or fading in)
    // there: nothing changes. Otherwise it starts from its beginning at once, ending any fade.
    bool play(std::string_view state, int layer = -1);
    // Starts `state` again from `normalized_time` (a fraction of its clip) even when it is playing.
    bool play_from_start(std::string_view state, int layer = -1, float normalized_time = 0.0f);

    // Multiplies the play rate of every layer and the progress of fades. 0 holds everything.
    void set_speed(float speed) { speed_ = speed; }
    float speed() const { return speed_; }

    int layer_count() const { return static_cast<int>(layers_.size()); }
    int layer_index(std::string_view name) const;
    // Clamped to [0, 1]. Layers above the base are laid over the ones below by their weight; the
    // base layer (0) always plays in full and its weight is only stored and reported.
    bool set_layer_weight(int layer, float weight);
    float layer_weight(int layer) const;  // 0 for no such layer

    // Root motion is a switch the object's owner reads; the evaluator itself never moves the root.
    void set_apply_root_motion(bool on) { root_motion_ = on; }
    bool apply_root_motion() const { return root_motion_; }

    // The state playing on a layer (the source while a fade runs). Empty / 0 for no such layer.
    std::string_view current_state_name(int layer) const;
    float current_clip_length(int layer) const;      // seconds; 0 for an empty state
    float current_state_speed(int layer) const;      // the state's speed × its speed parameter
    float current_state_time(int layer) const;       // seconds since the state started
    float current_normalized_time(int layer) const;  // time / clip length (grows past 1)
    bool is_in_transition(int layer) const;
    std::string_view next_state_name(int layer) const;  // the state being faded in, or empty

    // The part paths the controller's clips animate; the frame's poses follow this order.
    const std::vector<std::string>& part_paths() const;
    // Rest (bind) pose of a part: when set, poses are blended over it and come out with full
    // weights; otherwise each channel's weight says how much the animation covers it.
    void set_rest_pose(const std::string& path, const LocalPose& rest);

    // Moves play on by dt seconds (negative or non-finite dt counts as 0). The reference stays
    // valid until the next call.
    const AnimatorFrame& advance(float dt);

private:
    struct Playhead {
        double time = 0;    // unwrapped seconds in the state's clip
        bool fresh = true;  // an event at `time` has not had its chance yet
    };
    struct LayerRun {
        int state = 0;
        Playhead head;
        int next = -1;  // state being faded in
        Playhead next_head;
        double fade_elapsed = 0, fade_duration = 0;
        float weight = 1;
    };

    const Layer& layer_def(int i) const { return controller_->layers[static_cast<std::size_t>(i)]; }
    const State& state_def(int layer, int state) const;
    double state_rate(int layer, int state) const;  // clip seconds per animator second
    int find_param(std::string_view name, int type_mask) const;
    // Sets a parameter of the given type, or warns once naming the kind ("float", ...).
    bool set_param(std::string_view name, int type, const char* kind, float value);
    bool resolve_layer(std::string_view state, int& layer, int& index) const;
    void warn_once(const std::string& what) const;
    bool conditions_hold(const Transition& t) const;
    const Transition* ready_transition(int layer) const;
    double time_to_next_exit(int layer) const;
    void take_transition(int layer, const Transition& t);
    void move_head(int layer, int state, Playhead& head, double step, double at);
    void advance_layer(int layer, double dt);
    void blend_poses();
    void accumulate_state(int layer, int state, const Playhead& head, float weight);
    void bind_rest_poses();

    std::shared_ptr<const Controller> controller_;
    std::vector<float> params_;  // bools and triggers as 0 / 1
    std::vector<LayerRun> layers_;
    float speed_ = 1.0f;
    bool root_motion_ = false;
    std::map<std::string, LocalPose, std::less<>> rest_by_path_;
    std::vector<LocalPose> rest_;  // per part
    std::vector<char> has_rest_;   // per part
    AnimatorFrame frame_;
    std::vector<LocalPose> layer_pose_;  // scratch: one layer's pose before its weight
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace pf::anim
