/*
 * Builds a Cutscene from JSON in which each track plays one clip on one part from a start time.
 * The paths inside the clip are joined to the track's path and stored as indexes into one list
 * shared by the whole cut-scene. Clips are resolved before timing, because a track without a
 * duration takes it from its clip. Errors are collected along the way, and one is enough to fail
 * the load.
 */
#include "platform/animation/cutscene.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/animation/json_reader.h"

namespace pf::anim {

namespace {

using nlohmann::json;

constexpr float kMaxCutsceneSeconds = 3600.0f;

// Tracks that animate the same full path get the same index, since a path is added only once.
int intern_part(Cutscene& c, const std::string& path) {
    auto it = std::find(c.part_paths.begin(), c.part_paths.end(), path);
    if (it != c.part_paths.end()) return static_cast<int>(it - c.part_paths.begin());
    c.part_paths.push_back(path);
    return static_cast<int>(c.part_paths.size()) - 1;
}

// "Body" and "Arm" give "Body/Arm". An empty side adds no slash, so a clip track with an empty
// path lands on the cut-scene track's own part.
std::string join_path(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "/" + b;
}

}  // namespace

LoadResult<Cutscene> parse_cutscene(const json& root, std::string_view source,
                                    const ClipLookup& clips) {
    JsonReader r(source);
    Cutscene c;
    if (!r.object(root, "", "a cut-scene object {name, duration, tracks}"))
        return LoadResult<Cutscene>::fail(r.take_errors());
    r.only_keys(root, "", {"name", "duration", "tracks"});
    if (auto n = r.text(root, "", "name", true)) c.name = *n;
    auto duration = r.number(root, "", "duration", false, 0.0f, kMaxCutsceneSeconds);
    if (const json* tracks = r.array(root, "", "tracks", true, "a list of tracks")) {
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            const json& t = (*tracks)[i];
            const std::string tp = JsonReader::child("/tracks", i);
            if (!r.object(t, tp, "a track {path, clip, start, duration, speed}")) continue;
            r.only_keys(t, tp, {"path", "clip", "start", "duration", "speed"});
            CutsceneTrack track;
            auto path = r.text(t, tp, "path", true, true);
            auto clip = r.text(t, tp, "clip", true);
            if (clip) {
                track.clip = clips ? clips(*clip) : nullptr;
                if (!track.clip)
                    r.error(JsonReader::child(tp, "clip"),
                            "expected the name of a loaded clip (no clip \"" + *clip + "\")");
            }
            if (auto s = r.number(t, tp, "start", false, 0.0f, kMaxCutsceneSeconds))
                track.start = *s;
            // The lower limit above zero matters because the clip length is divided by this speed
            // below.
            if (auto s = r.number(t, tp, "speed", false, 0.001f, 1000.0f)) track.speed = *s;
            auto d = r.number(t, tp, "duration", false, 0.0f, kMaxCutsceneSeconds);
            // Everything after this needs both the path and the clip, so a track lacking either is
            // dropped here.
            if (!path || !track.clip) continue;
            track.path = *path;
            // A 3 s clip at speed 2 lasts 1.5 s unless the track gives its own duration.
            track.duration = d ? *d : track.clip->length / track.speed;
            // Keeps one index per clip track, in the clip's order.
            for (const Track& ct : track.clip->tracks)
                track.track_parts.push_back(intern_part(c, join_path(track.path, ct.path)));
            c.tracks.push_back(std::move(track));
        }
    }
    if (duration) {
        c.duration = *duration;
    } else {
        // With no duration given for the whole, it stretches to the latest end among the accepted
        // tracks.
        for (const CutsceneTrack& t : c.tracks) c.duration = std::max(c.duration, t.end());
    }
    if (!r.ok()) return LoadResult<Cutscene>::fail(r.take_errors());
    return LoadResult<Cutscene>::ok(std::move(c));
}

LoadResult<Cutscene> parse_cutscene_text(std::string_view json_text, std::string_view source,
                                         const ClipLookup& clips) {
    JsonReader r(source);
    json root = parse_json_text(json_text, r);
    if (!r.ok()) return LoadResult<Cutscene>::fail(r.take_errors());
    return parse_cutscene(root, source, clips);
}

// Clips must be available through `clips` before this call, because names are resolved during
// parsing.
LoadResult<Cutscene> load_cutscene_file(const std::string& path, const ClipLookup& clips) {
    std::string text;
    std::vector<LoadError> errors;
    if (!read_text_file(path, text, errors)) return LoadResult<Cutscene>::fail(std::move(errors));
    return parse_cutscene_text(text, path, clips);
}

}  // namespace pf::anim
