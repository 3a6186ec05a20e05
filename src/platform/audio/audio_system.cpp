/*
 * Turns source settings and the listener pose into final volume, pitch and pan, and drives backend
 * voices with them. Sources live in reusable slots: play stores a voice in the slot, and stopping
 * or running out clears it while the source stays valid. One-shots have no slot; those placed in
 * the world are listed separately so they can follow the listener. Changes to settings, gains or
 * listener reach playing voices in update, so set_listener belongs before it in a frame.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/recording_backend.h"

namespace pf::audio {

namespace {
// How far a fully placed sound leans to one side when straight left or right; a hard pan would
// silence one ear entirely.
constexpr float kMaxPan = 0.75f;

// Keeps NaN and infinity in authored values from spreading through the gain arithmetic.
float finite_or(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() {
    if (backend_) backend_->stop_all();
}

RecordingBackend* AudioSystem::recording() {
    return dynamic_cast<RecordingBackend*>(backend_.get());
}

void AudioSystem::set_listener(const glm::vec3& position, const glm::quat& rotation) {
    listener_pos_ = position;
    listener_rot_ = rotation;
}

// With min 1 and max 5, distance 2 gives 1 - 1/4 = 0.75. The two early returns leave only min <
// distance < max, so the divisor is positive. If max is below min, the sound cuts from full to
// silent just past min.
float AudioSystem::distance_gain(float distance, float min_distance, float max_distance) {
    if (!std::isfinite(distance)) return 0.0f;
    min_distance = std::max(0.0f, finite_or(min_distance, 0.0f));
    max_distance = finite_or(max_distance, min_distance);
    if (distance <= min_distance) return 1.0f;
    if (distance >= max_distance) return 0.0f;
    return 1.0f - (distance - min_distance) / (max_distance - min_distance);
}

VoiceParams AudioSystem::voice_params(const SourceSettings& s) const {
    VoiceParams p;
    const float blend = std::clamp(finite_or(s.spatial_blend, 0.0f), 0.0f, 1.0f);
    float placed = 1.0f;
    float pan = 0.0f;
    if (blend > 0.0f) {
        glm::vec3 to = s.position - listener_pos_;
        float distance = glm::length(to);
        placed = distance_gain(distance, s.min_distance, s.max_distance);
        // Almost on top of the listener there is no usable direction and the division could be by
        // zero, so the pan stays centred.
        if (distance > 1e-4f) {
            glm::vec3 right = listener_rot_ * glm::vec3(1.0f, 0.0f, 0.0f);
            // The dot product is 1 straight to the right and -1 to the left, so a fully placed
            // sound pans between -0.75 and 0.75.
            pan = finite_or(glm::dot(to / distance, right), 0.0f) * kMaxPan * blend;
        }
    }
    // Blends between no fall-off and full fall-off: placed 0.75 at blend 0.5 gives 0.875. At blend
    // 0.5 even a sound beyond max_distance keeps half its gain.
    const float attenuation = 1.0f + (placed - 1.0f) * blend;
    p.volume =
        std::max(0.0f, finite_or(s.volume, 0.0f)) * attenuation * group_volume(s.group) * master_;
    p.pitch = finite_or(s.pitch, 1.0f);
    p.pan = pan;
    p.loop = s.loop;
    p.spatial = blend > 0.0f;
    p.position = s.position;
    return p;
}

// The low 32 bits of an id are a one-based slot index and the high 32 bits its generation. Index 0
// is never issued, which makes id 0 invalid.
AudioSystem::Slot* AudioSystem::slot(SourceId id) {
    auto index = static_cast<std::uint32_t>(id & 0xffffffffu);
    auto generation = static_cast<std::uint32_t>(id >> 32);
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& s = slots_[index - 1];
    return s.alive && s.generation == generation ? &s : nullptr;
}

const AudioSystem::Slot* AudioSystem::slot(SourceId id) const {
    return const_cast<AudioSystem*>(this)->slot(id);
}

SourceId AudioSystem::create_source(const SourceSettings& settings) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        // Growing the vector may move the slots, so a pointer from settings() must not be kept
        // across create_source.
        slots_.emplace_back();
        index = static_cast<std::uint32_t>(slots_.size());
    }
    Slot& s = slots_[index - 1];
    s.alive = true;
    s.settings = settings;
    s.voice = 0;
    return (SourceId(s.generation) << 32) | index;
}

void AudioSystem::destroy_source(SourceId id) {
    Slot* s = slot(id);
    if (!s) return;
    if (s->voice) backend_->stop(s->voice);
    s->alive = false;
    s->voice = 0;
    // Releases the slot's reference to the clip.
    s->settings = {};
    // Ids already handed out stop matching: one with generation 1 fails once the slot is at 2.
    // Wrapping round skips 0.
    ++s->generation;
    if (s->generation == 0) s->generation = 1;
    free_.push_back(static_cast<std::uint32_t>(id & 0xffffffffu));
}

bool AudioSystem::valid(SourceId id) const {
    return slot(id) != nullptr;
}

SourceSettings* AudioSystem::settings(SourceId id) {
    Slot* s = slot(id);
    return s ? &s->settings : nullptr;
}

void AudioSystem::play(SourceId id) {
    Slot* s = slot(id);
    if (!s || !s->settings.clip) return;
    if (s->voice) backend_->stop(s->voice);
    // A refused start stores 0, which leaves the source valid but not playing.
    s->voice = backend_->play(s->settings.clip, voice_params(s->settings));
}

void AudioSystem::stop(SourceId id) {
    Slot* s = slot(id);
    if (!s || !s->voice) return;
    backend_->stop(s->voice);
    s->voice = 0;
}

bool AudioSystem::is_playing(SourceId id) const {
    const Slot* s = slot(id);
    return s && s->voice && backend_->is_playing(s->voice);
}

VoiceId AudioSystem::play_one_shot(const ClipPtr& clip, float volume) {
    SourceSettings s;
    s.volume = volume;
    return play_one_shot_with(clip, s);
}

VoiceId AudioSystem::play_one_shot_at(const ClipPtr& clip, const glm::vec3& position,
                                      float volume) {
    SourceSettings s;
    s.volume = volume;
    s.spatial_blend = 1.0f;
    s.position = position;
    return play_one_shot_with(clip, s);
}

VoiceId AudioSystem::play_one_shot_with(const ClipPtr& clip, const SourceSettings& settings) {
    if (!clip) return 0;
    SourceSettings s = settings;
    s.clip = nullptr;
    VoiceId v = backend_->play(clip, voice_params(s));
    // Just the one-shots with some spatial blend are listed for update; a plain one keeps the
    // parameters it started with.
    if (v && s.spatial_blend > 0.0f) one_shots_.push_back(OneShot{v, std::move(s)});
    return v;
}

void AudioSystem::set_master_volume(float volume) {
    // Negative volumes become 0, non-finite ones 1.
    master_ = std::max(0.0f, finite_or(volume, 1.0f));
}

void AudioSystem::set_group_volume(std::string_view group, float volume) {
    float v = std::max(0.0f, finite_or(volume, 1.0f));
    // The map's transparent comparison finds a string_view directly; a string is built only for a
    // new group.
    if (auto it = groups_.find(group); it != groups_.end())
        it->second = v;
    else
        groups_.emplace(std::string(group), v);
}

float AudioSystem::group_volume(std::string_view group) const {
    auto it = groups_.find(group);
    return it == groups_.end() ? 1.0f : it->second;
}

void AudioSystem::set_paused(bool paused) {
    paused_ = paused;
    backend_->set_paused(paused);
}

void AudioSystem::stop_all() {
    backend_->stop_all();
    // The slots stay alive, so existing ids can be played again.
    for (Slot& s : slots_) s.voice = 0;
    one_shots_.clear();
}

void AudioSystem::update(double real_seconds) {
    // The clock moves first, so voices that end within this step are cleared below instead of
    // updated.
    backend_->advance(real_seconds);
    for (Slot& s : slots_) {
        if (!s.alive || !s.voice) continue;
        if (!backend_->is_playing(s.voice)) {
            s.voice = 0;
            continue;
        }
        backend_->update_voice(s.voice, voice_params(s.settings));
    }
    // Finished one-shots go before the loop, so only live voices are updated.
    std::erase_if(one_shots_, [&](const OneShot& o) { return !backend_->is_playing(o.voice); });
    for (const OneShot& o : one_shots_) backend_->update_voice(o.voice, voice_params(o.settings));
}

}  // namespace pf::audio
