// Writes a clip as a 16-bit PCM RIFF/WAVE file image (little-endian bytes). Pure; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace pf::audio {

std::vector<std::uint8_t> encode_wav(const AudioClip& clip);

}  // namespace pf::audio
