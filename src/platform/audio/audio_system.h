// The game's sound playback: a listener pose, audio sources (clip, volume, pitch, loop, 3D
// placement with linear fall-off) and one-shot sounds, over the backend chosen at start.
// Positions in metres in the game's left-handed frame (+x right, +z forward); volumes are linear
// gains, pitch a playback-rate factor; times in real seconds. Owns the backend. Main thread only.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace pf::audio {

class RecordingBackend;

// Generation-checked: a destroyed source's id stays invalid even after its slot is reused.
using SourceId = std::uint64_t;

struct SourceSettings {
    ClipPtr clip;
    float volume = 1.0f;  // 0 or more; the device caps the final gain at 1
    float pitch = 1.0f;   // fixed when playback starts
    bool loop = false;    // fixed when playback starts
    // 0 = plain 2D sound, 1 = fully placed in the world; between, fall-off and pan are blended.
    float spatial_blend = 0.0f;
    float min_distance = 1.0f;    // full volume up to here
    float max_distance = 500.0f;  // silent from here on; linear in between
    glm::vec3 position{0.0f};
    std::string group;  // volume group ("Game", "Music" ...); empty for none
};

class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    AudioBackend& backend() { return *backend_; }
    // The recording backend when that is the one in use (headless runs, tests), else null.
    RecordingBackend* recording();

    void set_listener(const glm::vec3& position, const glm::quat& rotation);
    const glm::vec3& listener_position() const { return listener_pos_; }

    SourceId create_source(const SourceSettings& settings = {});
    void destroy_source(SourceId id);  // stops it
    bool valid(SourceId id) const;
    // Null for an invalid id. Volume, placement and position changes reach a playing sound on
    // the next update(); clip, pitch and loop on the next play().
    SourceSettings* settings(SourceId id);
    // Starts the source's clip from its beginning, cutting off what the source was playing.
    // Does nothing without a clip.
    void play(SourceId id);
    void stop(SourceId id);
    bool is_playing(SourceId id) const;

    // Fire-and-forget sounds, independent of every source. 0 when nothing could start.
    VoiceId play_one_shot(const ClipPtr& clip, float volume = 1.0f);
    // Fully placed at `position` with the default fall-off distances of SourceSettings.
    VoiceId play_one_shot_at(const ClipPtr& clip, const glm::vec3& position, float volume = 1.0f);
    // Any settings; the clip in `settings` is ignored in favour of `clip`.
    VoiceId play_one_shot_with(const ClipPtr& clip, const SourceSettings& settings);
    bool is_voice_playing(VoiceId voice) const { return backend_->is_playing(voice); }

    void set_master_volume(float volume);
    float master_volume() const { return master_; }
    void set_group_volume(std::string_view group, float volume);
    float group_volume(std::string_view group) const;  // 1 for groups never set

    // Pauses every sound (and holds new ones paused) until resumed.
    void set_paused(bool paused);
    bool paused() const { return paused_; }
    void stop_all();

    // Once per frame: moves the backend's clock and re-applies volume and pan of every playing
    // sound for the current listener and source positions.
    void update(double real_seconds);

    // Linear fall-off: 1 up to min_distance, 0 from max_distance on.
    static float distance_gain(float distance, float min_distance, float max_distance);
    // What the device receives for these settings at the current listener pose.
    VoiceParams voice_params(const SourceSettings& settings) const;

private:
    struct Slot {
        std::uint32_t generation = 1;
        bool alive = false;
        SourceSettings settings;
        VoiceId voice = 0;
    };
    struct OneShot {
        VoiceId voice;
        SourceSettings settings;  // without the clip
    };
    Slot* slot(SourceId id);
    const Slot* slot(SourceId id) const;

    std::unique_ptr<AudioBackend> backend_;
    glm::vec3 listener_pos_{0.0f};
    glm::quat listener_rot_{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<OneShot> one_shots_;
    std::map<std::string, float, std::less<>> groups_;
    float master_ = 1.0f;
    bool paused_ = false;
};

}  // namespace pf::audio
