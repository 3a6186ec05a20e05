/*
 * Stores decoded samples under a process-wide id and converts them to 16-bit on request.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace pf::audio {

namespace {
std::atomic<std::uint64_t> next_clip_id{1};
}

// Fewer than one channel becomes one, so the remainder below never divides by zero. Seven stereo
// samples are cut to six.
AudioClip::AudioClip(std::string name, int channels, int rate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(std::max(1, channels)),
      rate_(rate > 0 ? rate : kClipRate),
      samples_(std::move(samples)),
      id_(next_clip_id.fetch_add(1)) {
    // A trailing partial frame cannot be played; drop it so frames() * channels() == size().
    samples_.resize(samples_.size() - samples_.size() % channels_);
}

std::vector<std::int16_t> AudioClip::to_int16() const {
    std::vector<std::int16_t> out(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        float s = samples_[i];
        // NaN is the one value unequal to itself, and clamp would let it through to lround.
        if (!(s == s)) s = 0.0f;  // NaN
        s = std::clamp(s, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends symmetric: 1 gives 32767, -1 gives -32767.
        out[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    return out;
}

ClipPtr make_clip(std::string name, int channels, int rate, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), channels, rate, std::move(samples));
}

}  // namespace pf::audio
