// A decoded sound: interleaved float samples in [-1, 1], seconds for lengths. Immutable once
// shared; clips are handed around as shared pointers to const. Safe to read from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf::audio {

// The rate every clip is stored at; loaders convert to it.
inline constexpr int kClipRate = 44100;

class AudioClip {
public:
    AudioClip(std::string name, int channels, int rate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    // Interleaved samples: frame i, channel c is samples()[i * channels() + c].
    const std::vector<float>& samples() const { return samples_; }
    std::size_t frames() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
    double length_seconds() const { return rate_ > 0 ? double(frames()) / rate_ : 0.0; }
    // Unique for the process; caches key on it rather than on the address.
    std::uint64_t id() const { return id_; }

    // The samples as signed 16-bit integers (rounded, clamped).
    std::vector<std::int16_t> to_int16() const;

private:
    std::string name_;
    int channels_;
    int rate_;
    std::vector<float> samples_;
    std::uint64_t id_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

ClipPtr make_clip(std::string name, int channels, int rate, std::vector<float> samples);

}  // namespace pf::audio
