// Headless audio device: plays nothing, keeps the recent playbacks for tests (a ring, with the
// count of all) and keeps each voice "playing" for its clip length / pitch of advanced time
// (forever when looping). Main thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/recent_records.h"

namespace pf::audio {

struct PlaybackRecord {
    VoiceId voice = 0;
    std::string clip;
    VoiceParams params;       // as started
    double started_at = 0.0;  // backend time in seconds
};

class RecordingBackend : public AudioBackend {
public:
    std::string_view name() const override { return "recording"; }
    VoiceId play(const ClipPtr& clip, const VoiceParams& params) override;
    void update_voice(VoiceId voice, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    void stop_all() override;
    bool is_playing(VoiceId voice) const override;
    void set_paused(bool paused) override { paused_ = paused; }
    void advance(double seconds) override;

    // The recent playbacks started, in order; total() counts every one.
    const RecentRecords<PlaybackRecord>& playbacks() const { return playbacks_; }
    void clear_playbacks() { playbacks_.clear(); }
    // Current parameters of a playing voice (null when it is not playing).
    const VoiceParams* voice_params(VoiceId voice) const;
    std::size_t playing_count() const { return voices_.size(); }
    bool paused() const { return paused_; }
    double time() const { return time_; }

private:
    struct Voice {
        VoiceParams params;
        double ends_at;  // infinity when looping
    };
    RecentRecords<PlaybackRecord> playbacks_;
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    double time_ = 0.0;
    bool paused_ = false;
};

}  // namespace pf::audio
