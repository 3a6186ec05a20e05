// The animator of an object: plays an animation controller asset on the object's child parts
// (found by path, e.g. "Body/Arm.L"; "" is the object itself), with parameters, states per layer,
// layer weights, speed and root motion, and calls animation events as operations by name on the
// object's components. Advanced by the AnimationSystem in late update on game time (slow motion
// slows it, a time scale of 0 holds it). Seconds, metres, degrees. Behaviour; main thread only.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_state.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {

class Object;

class Animator : public Behaviour {
public:
    // Authored fields ("controller", "speed", "applyRootMotion", "unscaledTime").
    AssetRef<anim::Controller> controller;  // e.g. "animation/runner"
    float speed = 1.0f;                     // multiplies every state's rate; 0 freezes
    // Off: a clip track of the object itself ("") sets its local transform while a clip animates
    // it; the object has no rest pose, so with no such clip it stays where code put it.
    // On: that track's movement between frames moves and turns the object from where it stands.
    bool apply_root_motion = false;
    bool unscaled_time = false;  // play on real time (menus while the game is paused)

    // Assign the controller through these (a direct write of `controller` takes effect at the
    // next frame). Swaps the controller at run time: every layer starts its default state;
    // parameters that both controllers have keep their values. False (with the errors logged) when
    // the asset cannot be loaded; the current controller then stays.
    bool set_controller(const std::string& asset_name);
    void set_controller(std::shared_ptr<const anim::Controller> c);
    const anim::Controller* current_controller() const { return state_.controller().get(); }

    // Parameters (a missing name warns once and is ignored).
    void set_float(const std::string& name, float value);
    void set_bool(const std::string& name, bool value);
    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    float get_float(const std::string& name) const { return state_.get_float(name); }
    bool get_bool(const std::string& name) const { return state_.get_bool(name); }

    // Plays a state (layer -1: the first layer that has it); nothing changes when it already
    // plays there. PlayFromStart starts it again at `normalized_time` (fraction of its clip).
    bool play(const std::string& state, int layer = -1);
    bool play_from_start(const std::string& state, int layer = -1, float normalized_time = 0.0f);

    void set_speed(float s) { speed = s; }
    void set_apply_root_motion(bool on) { apply_root_motion = on; }

    int layer_count() const { return state_.layer_count(); }
    int layer_index(std::string_view name) const { return state_.layer_index(name); }
    void set_layer_weight(int layer, float weight);
    float layer_weight(int layer) const { return state_.layer_weight(layer); }

    // The state playing on a layer and its clip: length in seconds, and the state's speed
    // (its authored speed × its speed parameter, not counting `speed`).
    std::string_view current_state_name(int layer = 0) const {
        return state_.current_state_name(layer);
    }
    float current_clip_length(int layer = 0) const { return state_.current_clip_length(layer); }
    float current_state_speed(int layer = 0) const { return state_.current_state_speed(layer); }
    float current_normalized_time(int layer = 0) const {
        return state_.current_normalized_time(layer);
    }
    bool is_in_transition(int layer = 0) const { return state_.is_in_transition(layer); }

    // Moves play on by dt seconds, writes the pose to the parts and calls the events crossed.
    // The AnimationSystem calls it each frame; tests may call it directly.
    void advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    struct Part {
        Ref<Object> object;
        anim::LocalPose rest;
        bool found = false;
        bool position = false, rotation = false, scale = false;  // channels the clips animate
    };
    struct RootPose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void sync_controller();
    void bind_parts();
    std::string describe() const;
    RootPose root_delta(const anim::LocalPose& now);
    void apply_poses(const anim::AnimatorFrame& frame);

    anim::AnimatorState state_;
    const anim::Controller* bound_ = nullptr;      // controller the parts were bound for
    std::vector<Part> parts_;                      // parallel to the controller's part paths
    std::map<std::string, anim::LocalPose> rest_;  // rest poses by path, first bind wins
    int root_part_ = -1;
    // Root motion: the root track's pose at the end of the last advance, and where play stood.
    bool root_valid_ = false;
    RootPose root_prev_;
    std::string root_state_;
    double root_loop_ = 0;
    std::set<std::string> warned_;
};

}  // namespace pf
