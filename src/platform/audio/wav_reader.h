// Decodes WAV file bytes (any format SDL reads) into a float clip at kClipRate, keeping mono or
// stereo (more channels are mixed down to stereo). Main thread or any thread; SDL need not be
// initialised.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/load_result.h"

namespace pf::audio {

// `source` names the file in error messages; `name` becomes the clip's name.
LoadResult<ClipPtr> load_wav(const void* bytes, std::size_t size, std::string_view source,
                             std::string name);

}  // namespace pf::audio
