// Renders a procedural sound definition into a mono clip at kClipRate. Deterministic: the same
// definition gives the same samples on every run and machine. Pure; callable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/load_result.h"
#include "platform/audio/sound_definition.h"

namespace pf::audio {

// Samples lie in [-1, 1]; the clip is exactly round(duration * kClipRate) frames long.
ClipPtr synthesize(const SoundDefinition& def, std::string name);

// Parse and render in one step; the error names `source`.
LoadResult<ClipPtr> synthesize_json(std::string_view json_text, std::string_view source,
                                    std::string name);

}  // namespace pf::audio
