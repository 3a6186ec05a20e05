/*
 * Mirrors a component's authored fields into a source slot held by the current audio system. The
 * slot is made on first play and remembered as an id together with the epoch of the system that
 * issued it; stop, sync and is_playing ignore it once another system is current. Playing copies
 * all settings, while the per-frame sync pushes only those that may change during playback.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_engine_system.h"
#include "platform/content/type_registry.h"
#include "platform/core/transform.h"

namespace pf {

namespace {
std::vector<AudioSource*>& sources() {
    static std::vector<AudioSource*> s;
    return s;
}
}  // namespace

AudioSource::AudioSource() {
    sources().push_back(this);
}

AudioSource::~AudioSource() {
    // Must happen here, or the per-frame walk over all sources would reach a dead pointer.
    std::erase(sources(), this);
    AudioEngineSystem* sys = AudioEngineSystem::current();
    // Ids repeat between systems: the first source of each is 4294967297 (generation 1, index 1).
    // Without the epoch check this could destroy another system's source.
    if (id_ && sys && sys->epoch() == epoch_) sys->audio().destroy_source(id_);
}

const std::vector<AudioSource*>& AudioSource::all() {
    return sources();
}

audio::SourceSettings AudioSource::settings_now() const {
    audio::SourceSettings s;
    s.clip = clip.asset;
    s.volume = volume;
    s.pitch = pitch;
    s.loop = loop;
    s.spatial_blend = spatial_blend;
    s.min_distance = min_distance;
    s.max_distance = max_distance;
    s.position = transform().position();
    s.group = group;
    return s;
}

audio::SourceId AudioSource::ensure_source() {
    AudioEngineSystem* sys = AudioEngineSystem::current();
    if (!sys) return 0;
    // Reusing the slot is what makes a second play cut off the first.
    if (id_ && epoch_ == sys->epoch() && sys->audio().valid(id_)) return id_;
    id_ = sys->audio().create_source(settings_now());
    epoch_ = sys->epoch();
    return id_;
}

void AudioSource::set_clip(const audio::ClipPtr& c, std::string name) {
    // Clips are compared by pointer, so setting the same clip again lets it play on.
    if (c != clip.asset && is_playing()) stop();
    clip.asset = c;
    clip.name = !name.empty() ? std::move(name) : (c ? c->name() : std::string());
}

void AudioSource::play() {
    const audio::SourceId id = ensure_source();
    if (!id) return;
    // ensure_source has just checked or created the id, so settings cannot return null here.
    // Overwriting them all lets a new clip, pitch or loop take effect.
    auto& a = AudioEngineSystem::current()->audio();
    *a.settings(id) = settings_now();
    a.play(id);
}

void AudioSource::stop() {
    AudioEngineSystem* sys = AudioEngineSystem::current();
    if (id_ && sys && sys->epoch() == epoch_) sys->audio().stop(id_);
}

void AudioSource::play_one_shot(const audio::ClipPtr& c, float volume_scale) {
    AudioEngineSystem* sys = AudioEngineSystem::current();
    if (!sys || !c) return;
    audio::SourceSettings s = settings_now();
    s.volume = volume * volume_scale;
    // No handle to the voice is kept, so a looping one-shot could not be stopped from here.
    s.loop = false;
    sys->audio().play_one_shot_with(c, s);
}

bool AudioSource::is_playing() const {
    AudioEngineSystem* sys = AudioEngineSystem::current();
    return id_ && sys && sys->epoch() == epoch_ && sys->audio().is_playing(id_);
}

void AudioSource::sync() {
    AudioEngineSystem* sys = AudioEngineSystem::current();
    if (!id_ || !sys || sys->epoch() != epoch_) return;
    audio::SourceSettings* s = sys->audio().settings(id_);
    if (!s) return;
    // Clip, pitch and loop belong to the playback already started; the rest follows the fields.
    s->volume = volume;
    s->spatial_blend = spatial_blend;
    s->min_distance = min_distance;
    s->max_distance = max_distance;
    s->position = transform().position();
    s->group = group;
}

void AudioSource::OnEnable() {
    if (play_on_awake && clip.asset) play();
}

// Stops the slot's voice only; one-shots already started play on.
void AudioSource::OnDisable() {
    stop();
}

namespace {
// These strings are the names authored data uses, so they have to stay when a member is renamed.
const ComponentRegistrar<AudioSource> audio_source_type(
    "AudioSource", [](TypeBuilder<AudioSource>& t) {
        t.field("clip", &AudioSource::clip)
            .field("volume", &AudioSource::volume)
            .field("pitch", &AudioSource::pitch)
            .field("loop", &AudioSource::loop)
            .field("spatialBlend", &AudioSource::spatial_blend)
            .field("minDistance", &AudioSource::min_distance)
            .field("maxDistance", &AudioSource::max_distance)
            .field("playOnAwake", &AudioSource::play_on_awake)
            .field("group", &AudioSource::group)
            .operation("Play", &AudioSource::play)
            .operation("Stop", &AudioSource::stop);
    });
}  // namespace

}  // namespace pf
