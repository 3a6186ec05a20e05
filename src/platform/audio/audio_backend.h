// What the audio system asks of a device: start, adjust and stop voices of a clip. Volumes are
// final linear gains (0..1, fall-off and master already applied), pan -1 left .. +1 right,
// pitch a playback-rate factor. Main thread only.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace pf::audio {

// 0 is never a valid voice.
using VoiceId = std::uint32_t;

struct VoiceParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    bool loop = false;
    bool spatial = false;      // placed in the world (for the record; the device uses pan)
    glm::vec3 position{0.0f};  // world position, when spatial
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;

    // Starts a voice; 0 when it cannot (no clip, device refused).
    virtual VoiceId play(const ClipPtr& clip, const VoiceParams& params) = 0;
    // Changes volume and pan of a playing voice (pitch and loop are fixed at start).
    virtual void update_voice(VoiceId voice, const VoiceParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void stop_all() = 0;
    virtual bool is_playing(VoiceId voice) const = 0;
    virtual void set_paused(bool paused) = 0;
    // Once per frame with the real frame time; backends without a clock of their own use it.
    virtual void advance(double seconds) {}
};

}  // namespace pf::audio
