/*
 * Simulates playback on a clock that moves only when advance is called. Starting a voice fixes its
 * end time, and the voice counts as playing while that end lies ahead of the clock. A pause stops
 * the clock, so no voice runs out during it.
 */
#include "platform/audio/recording_backend.h"

#include <algorithm>
#include <limits>

namespace pf::audio {

VoiceId RecordingBackend::play(const ClipPtr& clip, const VoiceParams& params) {
    if (!clip) return 0;
    VoiceId id = next_++;
    if (next_ == 0) next_ = 1;
    // The floor on pitch avoids a division by zero. A 2 second clip at pitch 2 started at time 3
    // ends at 4.
    double length = clip->length_seconds() / std::max(params.pitch, 1e-3f);
    double ends = params.loop ? std::numeric_limits<double>::infinity() : time_ + length;
    voices_[id] = Voice{params, ends};
    playbacks_.push_back(PlaybackRecord{id, clip->name(), params, time_});
    return id;
}

void RecordingBackend::update_voice(VoiceId voice, const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    // Pitch and loop are left alone, as the end time was set from them at the start.
    it->second.params.volume = params.volume;
    it->second.params.pan = params.pan;
    it->second.params.position = params.position;
}

void RecordingBackend::stop(VoiceId voice) {
    voices_.erase(voice);
}
void RecordingBackend::stop_all() {
    voices_.clear();
}

bool RecordingBackend::is_playing(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.ends_at > time_;
}

void RecordingBackend::advance(double seconds) {
    // The negated test turns away NaN along with zero and negative steps.
    if (paused_ || !(seconds > 0.0)) return;
    time_ += seconds;
    std::erase_if(voices_, [&](const auto& kv) { return kv.second.ends_at <= time_; });
}

const VoiceParams* RecordingBackend::voice_params(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() || it->second.ends_at <= time_ ? nullptr : &it->second.params;
}

}  // namespace pf::audio
