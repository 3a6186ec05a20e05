/*
 * Plays an animation controller on an object and its child parts. The public controller field is
 * the source of truth: sync_controller copies a change into the play state and rebinds the parts,
 * and the entry points call it before they touch that state. Each frame advance moves play on,
 * apply_poses writes the sampled poses to the transforms, and the fired events are delivered last.
 * With root motion on, root_delta turns the root's pose into a movement since the previous step,
 * which is added to where the object stands.
 */
#include "platform/animation/animator.h"

#include <cmath>

#include "platform/animation/animation_assets.h"
#include "platform/animation/animation_events.h"
#include "platform/animation/animation_system.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace pf {

namespace {

using RootPose = glm::mat4;  // unused alias guard

// A position and rotation without scale; the defaults are the identity, meaning no movement.
struct Rigid {
    glm::vec3 p{0.0f};
    glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
};
// Undoes a: composing a with its inverse gives the identity, so compose(inverse(a), b) is the
// movement from a to b as seen in a's frame.
Rigid inverse(const Rigid& a) {
    const glm::quat qi = glm::inverse(a.q);
    return {qi * -a.p, qi};
}
Rigid compose(const Rigid& a, const Rigid& b) {  // a then b, in a's frame
    // Normalising keeps rounding errors from building up when whole loops are composed one after
    // another.
    return {a.p + a.q * b.p, glm::normalize(a.q * b.q)};
}
// The root's motion channels: only those the clips animate (the rest pose is not motion).
Rigid rigid_of(const anim::LocalPose& pose, bool position, bool rotation) {
    return {
        position && pose.position_weight > 0 ? pose.position : glm::vec3(0.0f),
        rotation && pose.rotation_weight > 0 ? pose.rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
}

// Loops crossed in one advance beyond which root motion is not replayed loop by loop.
constexpr double kMaxRootLoops = 64;

// The two trigger operations can be called by name, so an event in a clip can set a trigger on the
// animator that plays it.
const ComponentRegistrar<Animator> animator_type("Animator", [](TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::apply_root_motion)
        .field("unscaledTime", &Animator::unscaled_time)
        .operation("SetTrigger", &Animator::set_trigger)
        .operation("ResetTrigger", &Animator::reset_trigger);
});

}  // namespace

std::string Animator::describe() const {
    return "Animator on \"" + object().name() + "\"";
}

// A failed load returns before any field is touched, so the present controller goes on playing.
bool Animator::set_controller(const std::string& asset_name) {
    LoadContext ctx(describe());
    auto c = load_animation_controller(asset_name, ctx);
    if (!c) {
        for (const ContentError& e : ctx.errors()) log_error(e.text());
        // Covers a load that returned null without recording an error, so that a failure still
        // leaves a message.
        if (ctx.ok()) log_error(describe() + ": cannot load controller \"" + asset_name + "\"");
        return false;
    }
    controller.name = asset_name;
    controller.asset = std::move(c);
    sync_controller();
    return true;
}

void Animator::set_controller(std::shared_ptr<const anim::Controller> c) {
    controller.name = c ? c->name : std::string();
    controller.asset = std::move(c);
    sync_controller();
}

// Cheap when nothing changed, which is why it can run before each call. A new controller also
// drops the root baseline, as a movement measured from the old controller's pose would make the
// object jump.
void Animator::sync_controller() {
    if (state_.controller() != controller.asset) {
        state_.set_controller(controller.asset);
        root_valid_ = false;
    }
    if (bound_ != state_.controller().get()) bind_parts();
}

// Builds parts_ in the order of the state's part paths. The frame's poses are matched to it by
// index, so the two must stay in step.
void Animator::bind_parts() {
    bound_ = state_.controller().get();
    parts_.clear();
    root_part_ = -1;
    if (!bound_) return;
    const auto& paths = state_.part_paths();
    parts_.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Part& part = parts_[i];
        if (paths[i].empty()) root_part_ = static_cast<int>(i);
        Transform* t = object().transform().find(paths[i]);
        if (!t) {
            // The prefix keeps these keys apart from the operation names that event delivery
            // records in the same set.
            if (warned_.insert("part:" + paths[i]).second)
                log_warning(describe() + " with controller \"" + bound_->name + "\": no part \"" +
                            paths[i] + "\" under the object; its animation is skipped");
            continue;
        }
        part.object.reset(&t->object());
        part.found = true;
        // The rest pose is the part's local transform when it was first bound; a later
        // controller keeps it rather than taking an animated pose for rest.
        auto it = rest_.find(paths[i]);
        if (it == rest_.end()) {
            anim::LocalPose rest;
            rest.position = t->local_position();
            rest.rotation = t->local_rotation();
            rest.scale = t->local_scale();
            it = rest_.emplace(paths[i], rest).first;
        }
        part.rest = it->second;
        // The object itself has no rest pose: where code or root motion put it stands, and the
        // clips move it only while they animate it.
        if (!paths[i].empty()) state_.set_rest_pose(paths[i], part.rest);
    }
    // Only the channels some clip animates are written, so code may move the others freely.
    for (const anim::Layer& layer : bound_->layers)
        for (const anim::State& st : layer.states) {
            if (!st.clip) continue;
            for (std::size_t k = 0; k < st.clip->tracks.size(); ++k) {
                const anim::Track& tr = st.clip->tracks[k];
                // track_parts gives, for the clip's track k, the index of its part in parts_.
                Part& part = parts_[static_cast<std::size_t>(st.track_parts[k])];
                // Channels are gathered over the clips of all layers and states. One that a single
                // clip animates is therefore written in other states too, starting from the rest
                // pose.
                part.position = part.position || !tr.position.empty();
                part.rotation = part.rotation || !tr.rotation.empty();
                part.scale = part.scale || !tr.scale.empty();
            }
        }
}

// Returns the root's movement since the last call and stores the present pose as the new baseline,
// so it must run once per step. The caller makes sure that root_part_ is a valid index.
Animator::RootPose Animator::root_delta(const anim::LocalPose& now_pose) {
    const Part& part = parts_[static_cast<std::size_t>(root_part_)];
    const Rigid now = rigid_of(now_pose, part.position, part.rotation);
    const std::string state(state_.current_state_name(0));
    const double time = state_.current_state_time(0);
    const float len = state_.current_clip_length(0);
    // The number of completed loops: time 2.25 in a clip of length 1 gives 2. A clip without
    // length counts as loop 0.
    const double loop = len > 0 ? std::floor(time / len) : 0.0;
    Rigid delta;
    // After a change of state or a jump back to an earlier loop the old baseline does not compare
    // with the new pose, so this step yields no movement and just sets a new one.
    if (root_valid_ && state == root_state_ && loop >= root_loop_) {
        const Rigid prev{root_prev_.position, root_prev_.rotation};
        delta = compose(inverse(prev), now);
        const double loops = loop - root_loop_;
        const anim::Controller* c = state_.controller().get();
        const int si = c ? c->layers[0].find_state(state) : -1;
        const anim::Clip* clip = si >= 0 ? c->layers[0].states[si].clip.get() : nullptr;
        const int track = clip ? clip->find_track("") : -1;
        if (loops > 0 && track >= 0 && clip->loops()) {
            // Play wrapped: carry on from the end of the loop, through whole loops, to now.
            const Rigid start = rigid_of(clip->sample_track(track, 0.0f), true, true);
            const Rigid end = rigid_of(clip->sample_track(track, clip->length), true, true);
            const Rigid whole = compose(inverse(start), end);
            // Example: a 1 s loop moves the root from 0 to 2 along z. Going from time 0.75 to 2.25
            // crosses two loop ends: 0.5 to the end, one whole loop of 2, then 0.5 from the start,
            // 3 in all. The plain difference of the poses would give -1.
            delta = compose(inverse(prev), end);
            // Starts at 1 because the crossing into the current loop is covered by the parts
            // before and after; the cap bounds the work after a huge time step.
            for (double k = 1; k < std::min(loops, kMaxRootLoops); k += 1)
                delta = compose(delta, whole);
            delta = compose(delta, compose(inverse(start), now));
        }
    }
    root_valid_ = true;
    root_prev_ = {now.p, now.q};
    root_state_ = state;
    root_loop_ = loop;
    return {delta.p, delta.q};
}

// Writes one frame to the transforms. Ordinary parts are posed over their rest pose, the root over
// its present transform, so that code can place the object between frames.
void Animator::apply_poses(const anim::AnimatorFrame& frame) {
    for (std::size_t i = 0; i < parts_.size() && i < frame.poses.size(); ++i) {
        const Part& part = parts_[i];
        Object* o = part.object.get();
        // Empty when the part was not found at binding or has been destroyed since.
        if (!o) continue;
        Transform& t = o->transform();
        if (static_cast<int>(i) == root_part_) {
            const anim::LocalPose& raw = frame.poses[i];
            anim::LocalPose here;
            here.position = t.local_position();
            here.rotation = t.local_rotation();
            here.scale = t.local_scale();
            const anim::LocalPose pose = raw.applied_over(here);
            if (apply_root_motion) {
                const RootPose d = root_delta(raw);
                // The movement is in the object's own frame, so it is turned by the current
                // rotation: facing 90 degrees about up, a step of 1 along z goes along x. Position
                // comes first because it needs the rotation from before this step.
                t.set_local_position(t.local_position() + t.local_rotation() * d.position);
                t.set_local_rotation(t.local_rotation() * d.rotation);
            } else {
                // The weights of this frame decide, so a root channel that no playing clip
                // animates keeps the value code gave it.
                if (raw.position_weight > 0) t.set_local_position(pose.position);
                if (raw.rotation_weight > 0) t.set_local_rotation(pose.rotation);
            }
            if (raw.scale_weight > 0) t.set_local_scale(pose.scale);
            continue;
        }
        const anim::LocalPose pose = frame.poses[i].applied_over(part.rest);
        if (part.position) t.set_local_position(pose.position);
        if (part.rotation) t.set_local_rotation(pose.rotation);
        if (part.scale) t.set_local_scale(pose.scale);
    }
    // Forgets the baseline, so that switching root motion on again does not replay the distance
    // covered while it was off.
    if (!apply_root_motion) root_valid_ = false;
}

void Animator::advance(float dt) {
    sync_controller();
    if (!state_.controller()) return;
    // A NaN or infinite speed would spoil the play time for good; zero holds the pose instead.
    state_.set_speed(std::isfinite(speed) ? speed : 0.0f);
    state_.set_apply_root_motion(apply_root_motion);
    if (apply_root_motion && !root_valid_ && root_part_ >= 0) {
        // Root motion starts from the pose play stands at now, so the first step counts too.
        const anim::AnimatorFrame& here = state_.advance(0.0f);
        // Called for the baseline it records; the returned movement is not used.
        if (static_cast<std::size_t>(root_part_) < here.poses.size())
            root_delta(here.poses[static_cast<std::size_t>(root_part_)]);
    }
    const anim::AnimatorFrame& frame = state_.advance(dt);
    apply_poses(frame);
    if (frame.events.empty()) return;
    // Operations may swap the controller, play states or destroy this animator: work on a copy
    // and stop as soon as this animator is gone or switched off.
    const std::vector<anim::FiredEvent> events = frame.events;
    // A reference that reads as null once the animator is destroyed, which an operation called in
    // this loop may do.
    const Ref<Animator> self(this);
    for (const anim::FiredEvent& e : events) {
        Animator* a = self.get();
        if (!a || a->destroy_pending() || a->object().destroy_pending() ||
            !a->is_active_and_enabled())
            break;
        deliver_animation_event(a->object(), e, a->warned_, a->describe());
    }
}

// Syncing first in this and the following setters makes the value reach a controller that was
// assigned to the field since the last frame, not the one it replaced.
void Animator::set_float(const std::string& name, float value) {
    sync_controller();
    state_.set_float(name, value);
}

void Animator::set_bool(const std::string& name, bool value) {
    sync_controller();
    state_.set_bool(name, value);
}

void Animator::set_trigger(const std::string& name) {
    sync_controller();
    state_.set_trigger(name);
}

void Animator::reset_trigger(const std::string& name) {
    sync_controller();
    state_.reset_trigger(name);
}

bool Animator::play(const std::string& state, int layer) {
    sync_controller();
    return state_.play(state, layer);
}

bool Animator::play_from_start(const std::string& state, int layer, float normalized_time) {
    sync_controller();
    return state_.play_from_start(state, layer, normalized_time);
}

void Animator::set_layer_weight(int layer, float weight) {
    sync_controller();
    state_.set_layer_weight(layer, weight);
}

void Animator::Awake() {
    sync_controller();  // content has set the fields by now
}

// The controller field may have changed while the animator was off, so it is synced again before
// the animator joins the walk.
void Animator::OnEnable() {
    sync_controller();
    AnimationSystem::enlist(this);
}

// This may run in the middle of the system's walk, for instance from an event operation; the
// roster then blanks the entry and sweeps it later.
void Animator::OnDisable() {
    AnimationSystem::delist(this);
}

// This only warns: the animator stays enlisted and starts to move once a system runs its late
// update. The warned_ set limits the message to one per animator.
void Animator::Start() {
    if (!AnimationSystem::current() && warned_.insert("no system").second)
        log_warning(describe() + ": no AnimationSystem is running, so nothing animates");
}

}  // namespace pf
