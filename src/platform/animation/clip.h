// An animation clip asset: keyframed local position / rotation (Euler degrees) / scale of child
// parts by relative path, sampled with linear interpolation, and timed events naming an operation.
// Seconds, metres, degrees. Immutable once loaded; share through shared_ptr<const Clip>.
#pragma once

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/animation/load_error.h"
#include "platform/animation/local_pose.h"

namespace pf::anim {

struct Keyframe {
    float time = 0.0f;  // seconds from the clip's start
    glm::vec3 value{0.0f};
};

// Keys of one part, sorted by time (equal times make a step). Empty channels are not animated.
struct Track {
    std::string path;  // relative to the animated object, e.g. "Body/Arm.L"; "" is the object
    std::vector<Keyframe> position;
    std::vector<Keyframe>
        rotation;  // Euler degrees (about z, then x, then y), interpolated per axis
    std::vector<Keyframe> scale;
};

// No argument, a number, a flag or a text.
using EventArgument = std::variant<std::monostate, double, bool, std::string>;

struct ClipEvent {
    float time = 0.0f;
    std::string operation;  // the operation called by name on the animated object's behaviours
    EventArgument argument;
};

struct Clip {
    std::string name;
    float length = 0.0f;  // seconds
    bool loop = false;    // a clip of length 0 never loops
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;  // sorted by time; authored order kept for equal times

    bool loops() const { return loop && length > 0.0f; }
    // Samples track `index` at `time` seconds (taken as is: callers wrap or clamp it).
    LocalPose sample_track(std::size_t index, float time) const;
    int find_track(std::string_view path) const;  // -1 when absent
};

// Degrees about z, then x, then y, in the game's left-handed frame.
glm::quat euler_degrees_to_quat(const glm::vec3& degrees);

// Readers. `source` names the file in errors. Unknown fields, wrong types, keys out of order or
// outside the clip and duplicate track paths are errors.
LoadResult<Clip> parse_clip(const nlohmann::json& root, std::string_view source);
LoadResult<Clip> parse_clip_text(std::string_view json_text, std::string_view source);
LoadResult<Clip> load_clip_file(const std::string& path);

}  // namespace pf::anim
