/*
 * Connects the anim::CutscenePlayer in player_ to live objects: it finds the object behind each
 * part path, writes poses to transforms and delivers fired events. play() and advance() first run
 * sync_asset(), which hands a changed asset to player_ and resolves the parts again when bound_ is
 * false. parts_ is indexed like the pose list and track_bases_ like the tracks, so advance() needs
 * no path lookups while the binding holds. warned_ keeps the keys of problems already logged, so
 * they are not logged again.
 */
#include "platform/animation/cutscene_player_component.h"

#include "platform/animation/animation_assets.h"
#include "platform/animation/animation_events.h"
#include "platform/animation/animation_system.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/log/log.h"

namespace pf {

namespace {

const RecordRegistrar<CutsceneBinding> binding_type(
    "CutsceneBinding", [](TypeBuilder<CutsceneBinding>& t) {
        t.field("track", &CutsceneBinding::track).field("target", &CutsceneBinding::target);
    });

const ComponentRegistrar<CutscenePlayer> cutscene_player_type(
    "CutscenePlayer", [](TypeBuilder<CutscenePlayer>& t) {
        t.field("cutscene", &CutscenePlayer::cutscene)
            .field("root", &CutscenePlayer::root)
            .field("bindings", &CutscenePlayer::bindings)
            .field("playOnAwake", &CutscenePlayer::play_on_awake)
            .field("unscaledTime", &CutscenePlayer::unscaled_time)
            .operation("Play", &CutscenePlayer::play)
            .operation("Stop", &CutscenePlayer::stop);
    });

}  // namespace

std::string CutscenePlayer::describe() const {
    return "CutscenePlayer on \"" + object().name() + "\"";
}

float CutscenePlayer::duration() const {
    return cutscene ? cutscene->duration : 0.0f;
}

// Compares pointers, so an asset assigned straight to the public field is picked up at the next
// play() or advance(), and the swap stops play. Direct edits to `root` or `bindings` are not
// detected here; set_binding() clears bound_ itself.
void CutscenePlayer::sync_asset() {
    if (player_.cutscene() != cutscene.asset) {
        player_.set_cutscene(cutscene.asset);
        bound_ = false;
    }
    if (!bound_) bind_parts();
}

bool CutscenePlayer::set_cutscene(const std::string& asset_name) {
    LoadContext ctx(describe());
    auto c = load_cutscene(asset_name, ctx);
    if (!c) {
        for (const ContentError& e : ctx.errors()) log_error(e.text());
        // The load failed without recording an error, so a general line is logged instead. On
        // failure the current cut-scene stays in place.
        if (ctx.ok()) log_error(describe() + ": cannot load cut-scene \"" + asset_name + "\"");
        return false;
    }
    cutscene.name = asset_name;
    cutscene.asset = std::move(c);
    sync_asset();
    return true;
}

void CutscenePlayer::set_binding(const std::string& track, Object* target) {
    bool found = false;
    for (CutsceneBinding& b : bindings)
        if (b.track == track) {
            b.target.reset(target);
            found = true;
        }
    if (!found) bindings.push_back(CutsceneBinding{track, Ref<Object>(target)});
    // Parts are resolved again at the next play() or advance(), so a track can be redirected in
    // the middle of play.
    bound_ = false;
}

Object* CutscenePlayer::track_base(const std::string& track_path) {
    // The first matching binding decides, even when its target is empty: the result is then null
    // and the track is skipped, with no search under the root.
    for (const CutsceneBinding& b : bindings)
        if (b.track == track_path) return b.target.get();
    Object* base = root ? root.get() : &object();
    Transform* t = base->transform().find(track_path);
    return t ? &t->object() : nullptr;
}

void CutscenePlayer::bind_parts() {
    // Set before the lookups so that a missing part is not searched for on each advance; the next
    // try comes with set_binding() or a new asset.
    bound_ = true;
    parts_.assign(player_.part_paths().size(), Ref<Object>());
    track_bases_.clear();
    const anim::Cutscene* c = player_.cutscene().get();
    if (!c) return;
    for (const anim::CutsceneTrack& track : c->tracks) {
        Object* base = track_base(track.path);
        // Added even when null, because an event's `layer` indexes this list by track number.
        track_bases_.emplace_back(base);
        if (!base) {
            if (warned_.insert("track:" + track.path).second)
                log_warning(describe() + " with cut-scene \"" + c->name +
                            "\": nothing is bound to track \"" + track.path +
                            "\"; the track is skipped");
            continue;
        }
        for (std::size_t k = 0; k < track.clip->tracks.size(); ++k) {
            const std::string& sub = track.clip->tracks[k].path;
            Transform* t = base->transform().find(sub);
            if (!t) {
                if (warned_.insert("part:" + track.path + "/" + sub).second)
                    log_warning(describe() + ": no part \"" + sub + "\" under \"" + base->name() +
                                "\" for track \"" + track.path + "\"");
                continue;
            }
            parts_[static_cast<std::size_t>(track.track_parts[k])].reset(&t->object());
        }
    }
}

void CutscenePlayer::play() {
    sync_asset();
    if (!player_.cutscene()) {
        if (warned_.insert("no cutscene").second)
            log_warning(describe() + ": Play without a cut-scene");
        return;
    }
    player_.play();
}

void CutscenePlayer::stop() {
    player_.stop();
}

void CutscenePlayer::advance(float dt) {
    sync_asset();
    if (!player_.is_playing()) return;
    const anim::CutsceneFrame& frame = player_.advance(dt);
    for (std::size_t i = 0; i < parts_.size() && i < frame.poses.size(); ++i) {
        Object* o = parts_[i].get();
        const anim::LocalPose& pose = frame.poses[i];
        if (!o || !pose.any()) continue;
        Transform& t = o->transform();
        // Channels with zero weight are not written, so the object keeps its own value there.
        if (pose.position_weight > 0) t.set_local_position(pose.position);
        if (pose.rotation_weight > 0) t.set_local_rotation(pose.rotation);
        if (pose.scale_weight > 0) t.set_local_scale(pose.scale);
    }
    if (frame.events.empty()) return;
    // Copies, because an operation called below may swap the cut-scene, rebind or destroy this
    // component, while `frame` refers into player_. The poses are already written, so operations
    // run after the parts have moved.
    const std::vector<anim::FiredEvent> events = frame.events;
    const std::vector<Ref<Object>> bases = track_bases_;
    const Ref<CutscenePlayer> self(this);
    for (const anim::FiredEvent& e : events) {
        // Checked before each event, since the one before may have destroyed or disabled the
        // player; the remaining events are then dropped.
        CutscenePlayer* p = self.get();
        if (!p || p->destroy_pending() || p->object().destroy_pending() ||
            !p->is_active_and_enabled())
            break;
        const std::size_t track = static_cast<std::size_t>(e.layer);
        Object* target = track < bases.size() ? bases[track].get() : nullptr;
        if (target) deliver_animation_event(*target, e, p->warned_, p->describe());
    }
}

void CutscenePlayer::Awake() {
    if (play_on_awake) play();
}

void CutscenePlayer::OnEnable() {
    AnimationSystem::enlist(this);
}

void CutscenePlayer::OnDisable() {
    // Play is not stopped: player_ keeps its time and goes on from there once advanced again.
    AnimationSystem::delist(this);
}

}  // namespace pf
