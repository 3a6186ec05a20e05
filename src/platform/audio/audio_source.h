// A sound emitter on an object: plays its clip at its object's world position (metres), with
// linear gains for volume, a playback-rate pitch and 2D/3D blend. Authored fields are read when
// playback starts and kept up to date every frame by the AudioEngineSystem. Behaviour; main
// thread only. Without a current AudioEngineSystem every call does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"

namespace pf {

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    // Authored ("clip", "volume", "pitch", "loop", "spatialBlend", "minDistance",
    // "maxDistance", "playOnAwake", "group").
    AssetRef<audio::AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;          // fixed when playback starts
    bool loop = false;           // fixed when playback starts
    float spatial_blend = 0.0f;  // 0 plain 2D, 1 fully placed at the object
    float min_distance = 1.0f;
    float max_distance = 500.0f;  // linear fall-off between min and max
    bool play_on_awake = true;
    std::string group;  // volume group ("Game"); empty for none

    // Replaces the clip; a source playing another clip stops (as a changed clip cannot go on).
    void set_clip(const audio::ClipPtr& c, std::string name = {});
    const audio::ClipPtr& current_clip() const { return clip.asset; }

    // Starts the clip from its beginning, cutting off what this source played. Nothing without
    // a clip.
    void play();
    void stop();
    // An extra copy of `c` with this source's settings × volume_scale, not cut off by Play.
    void play_one_shot(const audio::ClipPtr& c, float volume_scale = 1.0f);
    bool is_playing() const;

    // Engine side: pushes the fields and the object's position to the playing sound.
    void sync();
    // Every live source, in creation order (the AudioEngineSystem walks them each frame).
    static const std::vector<AudioSource*>& all();

    // Plays on each activation when play_on_awake; deactivation stops it.
    void OnEnable() override;
    void OnDisable() override;

private:
    audio::SourceSettings settings_now() const;
    // The source in the current system, made on first use; 0 without a system.
    audio::SourceId ensure_source();
    audio::SourceId id_ = 0;
    std::uint64_t epoch_ = 0;
};

}  // namespace pf
