// A cut-scene asset: tracks that bind a part (path relative to the cut-scene's object) to a clip
// starting at a time, and the cut-scene's duration. Seconds. Immutable once loaded; share through
// shared_ptr<const Cutscene>.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/clip.h"
#include "platform/animation/clip_library.h"
#include "platform/animation/load_error.h"

namespace pf::anim {

struct CutsceneTrack {
    std::string path;  // the bound part, e.g. "Runner"; "" is the cut-scene's own object
    std::shared_ptr<const Clip> clip;
    float start = 0.0f;            // cut-scene seconds at which the clip begins
    float duration = 0.0f;         // cut-scene seconds the clip plays (default: its length / speed)
    float speed = 1.0f;            // clip seconds per cut-scene second (> 0)
    std::vector<int> track_parts;  // per clip track: index into Cutscene::part_paths

    float end() const { return start + duration; }
};

struct Cutscene {
    std::string name;
    float duration = 0.0f;  // default: where the last track ends
    std::vector<CutsceneTrack> tracks;
    std::vector<std::string> part_paths;  // bound path joined with each clip track's path
};

// Readers. Clips are found by name through `clips`; unknown fields, a missing clip and values out
// of range are errors naming their JSON path.
LoadResult<Cutscene> parse_cutscene(const nlohmann::json& root, std::string_view source,
                                    const ClipLookup& clips);
LoadResult<Cutscene> parse_cutscene_text(std::string_view json_text, std::string_view source,
                                         const ClipLookup& clips);
LoadResult<Cutscene> load_cutscene_file(const std::string& path, const ClipLookup& clips);

}  // namespace pf::anim
