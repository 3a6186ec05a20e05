// The real audio device on SDL2_mixer: one mixer channel per voice (more allocated when all are
// busy), per-voice volume and pan, pitch by resampling the clip into a chunk cached per clip and
// pitch step of 0.01. Only one may be open at a time. Main thread only.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace pf::audio {

struct MixerOptions {
    int frequency = kClipRate;
    int chunk_size = 512;  // device buffer in sample frames (about 12 ms: shots feel immediate)
    int initial_channels = 16;
    int max_channels = 256;
    std::size_t cache_bytes = 64u << 20;  // converted chunks kept for reuse
    // For tests of the fallback: opening fails with this reason instead of touching the device.
    std::string simulate_failure;
};

class MixerBackend : public AudioBackend {
public:
    // Null, with `error` set to the device's reason, when the device cannot open.
    static std::unique_ptr<MixerBackend> open(const MixerOptions& options, std::string& error);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    std::string_view name() const override { return "mixer"; }
    VoiceId play(const ClipPtr& clip, const VoiceParams& params) override;
    void update_voice(VoiceId voice, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    void stop_all() override;
    bool is_playing(VoiceId voice) const override;
    void set_paused(bool paused) override;

    int channel_count() const { return static_cast<int>(channel_voice_.size()); }
    std::size_t cached_chunks() const { return cache_.size(); }
    std::size_t cached_bytes() const { return cache_bytes_; }
    int device_rate() const { return rate_; }

    // Pitch rounded to the cache's step (0.01), clamped to [0.05, 8].
    static float pitch_step(float pitch);

private:
    explicit MixerBackend(const MixerOptions& options);
    struct Cached {
        std::weak_ptr<const AudioClip> clip;
        std::vector<Uint8> bytes;  // device-format samples the chunk points into
        Mix_Chunk* chunk = nullptr;
        std::uint64_t last_used = 0;
    };
    using Key = std::pair<std::uint64_t, int>;  // clip id, pitch in hundredths

    Mix_Chunk* chunk_for(const ClipPtr& clip, float pitch);
    void trim_cache();
    bool chunk_in_use(const Mix_Chunk* chunk) const;
    int channel_of(VoiceId voice) const;
    void apply(int channel, const VoiceParams& params);

    MixerOptions options_;
    int rate_ = kClipRate;
    Uint16 format_ = AUDIO_S16SYS;
    int device_channels_ = 2;
    std::map<Key, Cached> cache_;
    std::size_t cache_bytes_ = 0;
    std::uint64_t use_counter_ = 0;
    std::vector<VoiceId> channel_voice_;  // voice last started on each mixer channel
    std::unordered_map<VoiceId, int> voice_channel_;
    VoiceId next_ = 1;
    bool paused_ = false;
    bool warned_full_ = false;
};

}  // namespace pf::audio
