// The cut-scene player of an object: plays a cut-scene asset whose tracks drive parts by path
// under a root object (the player's own object unless set); a binding sends a track's path to
// any other object instead (the runner of the level, say). Animation events of a track call
// operations by name on the components of the object the track drives. Advanced by the
// AnimationSystem in late update on game time, after the animators. Seconds. Behaviour; main
// thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/animation/cutscene_player.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {

class Object;

// A track path ("Runner") bound to an object.
struct CutsceneBinding {
    using pf_record = void;
    std::string track;
    Ref<Object> target;
};

class CutscenePlayer : public Behaviour {
public:
    // Authored fields ("cutscene", "root", "bindings", "playOnAwake", "unscaledTime").
    AssetRef<anim::Cutscene> cutscene;  // e.g. "animation/intro"
    Ref<Object> root;                   // empty: this object
    std::vector<CutsceneBinding> bindings;
    bool play_on_awake = false;
    bool unscaled_time = false;

    // Starts from the beginning (while playing, play goes on undisturbed).
    void play();
    // Stops and rewinds; the parts keep the pose they last had.
    void stop();
    bool is_playing() const { return player_.is_playing(); }
    float duration() const;  // seconds; 0 without a cut-scene
    float time() const { return player_.time(); }

    // Binds a track path to an object at run time (replacing a binding of the same path).
    void set_binding(const std::string& track, Object* target);
    // Swaps the cut-scene asset (stops play). False, with the errors logged, when it cannot load.
    bool set_cutscene(const std::string& asset_name);

    // Moves play on by dt seconds, writes the driven parts and calls the events crossed.
    void advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void sync_asset();
    void bind_parts();
    Object* track_base(const std::string& track_path);
    std::string describe() const;

    anim::CutscenePlayer player_;
    bool bound_ = false;
    std::vector<Ref<Object>> parts_;        // parallel to the cut-scene's part paths
    std::vector<Ref<Object>> track_bases_;  // per cut-scene track: the object its path names
    std::set<std::string> warned_;
};

}  // namespace pf
