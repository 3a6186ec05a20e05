/*
 * Turns clip JSON into a Clip and samples the tracks of a loaded one. Loading goes from file to
 * text to JSON value to Clip, and each stage stops with its errors if it fails. In the last stage
 * parsing carries on past a bad entry, so one load can report several mistakes, but a clip comes
 * back only when there were none. Sampling depends on the key order that parsing enforces.
 */
#include "platform/animation/clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/animation/json_reader.h"

namespace pf::anim {

namespace {

using nlohmann::json;

// Longest clip we accept: keeps event and loop arithmetic far from float trouble.
constexpr float kMaxClipSeconds = 3600.0f;

// Needs at least one key and keys sorted by time; sample_track checks for empty channels before
// calling. Times outside the keys hold the first or last value, with no extrapolation.
glm::vec3 sample_keys(const std::vector<Keyframe>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than `time`. With keys at 0, 1, 1 and 2 and time 1, that
    // is the key at 2, so `prev` is the second key at 1 and the later of two equal keys wins. The
    // two returns above keep the result off both ends of the list, which makes `next - 1` valid.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    if (span <= 0.0f) return next->value;
    // Keys of 10 at 1 s and 20 at 3 s sampled at 1.5 s give a fraction of 0.25 and a value of
    // 12.5.
    return glm::mix(prev->value, next->value, (time - prev->time) / span);
}

// Appends the good keys of one channel to `out` and reports the bad ones. A channel left out of
// the JSON leaves `out` empty, which marks it as not animated.
void read_keys(JsonReader& r, const json& track, const std::string& path, const char* key,
               float length, std::vector<Keyframe>& out) {
    const json* keys = r.array(track, path, key, false, "a list of keys {time, value}");
    if (!keys) return;
    const std::string keys_path = JsonReader::child(path, key);
    float last = 0.0f;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        const std::string kp = JsonReader::child(keys_path, i);
        if (!r.object(k, kp, "a key {time, value}")) continue;
        r.only_keys(k, kp, {"time", "value"});
        auto t = r.number(k, kp, "time", true, 0.0f, length);
        std::optional<glm::vec3> v;
        if (k.contains("value"))
            v = r.vec3(k["value"], JsonReader::child(kp, "value"));
        else
            r.error(JsonReader::child(kp, "value"), "expected three numbers [x, y, z]");
        // Checked only after both fields were read, so a key with two mistakes reports both.
        if (!t || !v) continue;
        // Compares with the last accepted key, because `last` does not move on a rejected one.
        // Times 0, 2, 1, 1.5 reject both 1 and 1.5. Equal times pass, as a step needs them.
        if (!out.empty() && *t < last) {
            r.error(JsonReader::child(kp, "time"),
                    "expected keys in time order (not before the previous key)");
            continue;
        }
        last = *t;
        out.push_back(Keyframe{*t, *v});
    }
}

}  // namespace

// Quaternion products do not commute, so the order of the factors is part of what the authored
// angles mean.
glm::quat euler_degrees_to_quat(const glm::vec3& d) {
    const glm::quat qy = glm::angleAxis(glm::radians(d.y), glm::vec3(0, 1, 0));
    const glm::quat qx = glm::angleAxis(glm::radians(d.x), glm::vec3(1, 0, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(d.z), glm::vec3(0, 0, 1));
    return qy * qx * qz;  // applied to a vector: z first, then x, then y
}

// `index` is not range checked. A weight is set to 1 only for a channel with keys; the others keep
// LocalPose's defaults.
LocalPose Clip::sample_track(std::size_t index, float time) const {
    LocalPose pose;
    const Track& t = tracks[index];
    if (!t.position.empty()) {
        pose.position = sample_keys(t.position, time);
        pose.position_weight = 1.0f;
    }
    if (!t.rotation.empty()) {
        // Angles are interpolated before conversion, so keys of 0 and 350 degrees pass through 175
        // halfway instead of taking the short way round.
        pose.rotation = euler_degrees_to_quat(sample_keys(t.rotation, time));
        pose.rotation_weight = 1.0f;
    }
    if (!t.scale.empty()) {
        pose.scale = sample_keys(t.scale, time);
        pose.scale_weight = 1.0f;
    }
    return pose;
}

int Clip::find_track(std::string_view path) const {
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].path == path) return static_cast<int>(i);
    return -1;
}

LoadResult<Clip> parse_clip(const json& root, std::string_view source) {
    JsonReader r(source);
    Clip clip;
    if (!r.object(root, "", "a clip object {name, length, loop, tracks, events}"))
        return LoadResult<Clip>::fail(r.take_errors());
    r.only_keys(root, "", {"name", "length", "loop", "tracks", "events"});
    if (auto n = r.text(root, "", "name", true)) clip.name = *n;
    // Read before tracks and events because it is the upper limit for their times. If it cannot be
    // read, the limit stays 0.
    if (auto l = r.number(root, "", "length", true, 0.0f, kMaxClipSeconds)) clip.length = *l;
    if (auto l = r.boolean(root, "", "loop", false)) clip.loop = *l;

    if (const json* tracks = r.array(root, "", "tracks", false, "a list of tracks")) {
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            const json& t = (*tracks)[i];
            const std::string tp = JsonReader::child("/tracks", i);
            if (!r.object(t, tp, "a track {path, position, rotation, scale}")) continue;
            r.only_keys(t, tp, {"path", "position", "rotation", "scale"});
            Track track;
            auto path = r.text(t, tp, "path", true, true);
            if (!path) continue;
            track.path = *path;
            // Looks only at tracks accepted so far, so the first one with a path stays and the
            // keys of a repeat are not read.
            if (clip.find_track(track.path) >= 0) {
                r.error(JsonReader::child(tp, "path"),
                        "expected a path not used by an earlier track (\"" + track.path + "\")");
                continue;
            }
            read_keys(r, t, tp, "position", clip.length, track.position);
            read_keys(r, t, tp, "rotation", clip.length, track.rotation);
            read_keys(r, t, tp, "scale", clip.length, track.scale);
            clip.tracks.push_back(std::move(track));
        }
    }

    if (const json* events = r.array(root, "", "events", false, "a list of events")) {
        for (std::size_t i = 0; i < events->size(); ++i) {
            const json& e = (*events)[i];
            const std::string ep = JsonReader::child("/events", i);
            if (!r.object(e, ep, "an event {time, operation, argument}")) continue;
            r.only_keys(e, ep, {"time", "operation", "argument"});
            ClipEvent ev;
            auto t = r.number(e, ep, "time", true, 0.0f, clip.length);
            auto op = r.text(e, ep, "operation", true);
            // Without an argument the variant stays empty. Integers are stored as double, and a
            // JSON null is an error, not a missing argument.
            if (auto a = e.find("argument"); a != e.end()) {
                if (a->is_boolean())
                    ev.argument = a->get<bool>();
                else if (a->is_number() && std::isfinite(a->get<double>()))
                    ev.argument = a->get<double>();
                else if (a->is_string())
                    ev.argument = a->get<std::string>();
                else
                    r.error(JsonReader::child(ep, "argument"),
                            "expected a number, true or false, or a string");
            }
            if (!t || !op) continue;
            ev.time = *t;
            ev.operation = *op;
            clip.events.push_back(std::move(ev));
        }
        // Events may be authored in any order, unlike keys. A plain sort could swap events that
        // share a time, so the stable one is needed.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

    // One recorded error drops the whole clip, including the parts that parsed.
    if (!r.ok()) return LoadResult<Clip>::fail(r.take_errors());
    return LoadResult<Clip>::ok(std::move(clip));
}

// The reader here collects errors from turning text into JSON; parse_clip starts its own for the
// content.
LoadResult<Clip> parse_clip_text(std::string_view json_text, std::string_view source) {
    JsonReader r(source);
    json root = parse_json_text(json_text, r);
    if (!r.ok()) return LoadResult<Clip>::fail(r.take_errors());
    return parse_clip(root, source);
}

// The path doubles as the source name in error messages.
LoadResult<Clip> load_clip_file(const std::string& path) {
    std::string text;
    std::vector<LoadError> errors;
    if (!read_text_file(path, text, errors)) return LoadResult<Clip>::fail(std::move(errors));
    return parse_clip_text(text, path);
}

}  // namespace pf::anim
