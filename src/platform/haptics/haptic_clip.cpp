/*
 * Turns clip JSON into a HapticClip, or into an error text that begins with the source. Checks run
 * from the outside in: the root, the list, then each point. The first failure returns at once, so
 * a result holds either a clip or an error. Points that pass are in range and in time order, which
 * HapticPattern::sample relies on.
 */
#include "platform/haptics/haptic_clip.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pf::haptics {

HapticClipResult parse_haptic_clip(std::string_view json_text, std::string_view source,
                                   std::string name) {
    using nlohmann::json;
    auto fail = [&](const std::string& path, const std::string& expected) {
        return HapticClipResult{std::nullopt,
                                std::string(source) + ": " + path + ": expected " + expected};
    };
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    json root = json::parse(json_text.begin(), json_text.end(), nullptr, false);
    if (root.is_discarded())
        return HapticClipResult{std::nullopt, std::string(source) + ": not valid JSON"};
    if (!root.is_object()) return fail("(root)", "an object with points");
    // Unknown keys are refused, so a misspelt field is reported instead of being ignored.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "points") return fail(it.key(), "no such field (known: points)");
    if (!root.contains("points") || !root["points"].is_array() || root["points"].empty() ||
        root["points"].size() > kMaxClipPoints)
        return fail("points", "a list of 1 to " + std::to_string(kMaxClipPoints) + " points");

    HapticClip clip;
    clip.name = std::move(name);
    const json& points = root["points"];
    float previous = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string path = "points[" + std::to_string(i) + "]";
        const json& p = points[i];
        const json *t = nullptr, *a = nullptr, *f = nullptr;
        // Both spellings end as the same three pointers, so one set of range checks serves either;
        // the exact size of 3 also rejects extra fields.
        if (p.is_array() && p.size() == 3) {
            t = &p[0];
            a = &p[1];
            f = &p[2];
        } else if (p.is_object() && p.size() == 3 && p.contains("time") &&
                   p.contains("amplitude") && p.contains("frequency")) {
            t = &p["time"];
            a = &p["amplitude"];
            f = &p["frequency"];
        } else {
            return fail(path,
                        "{\"time\", \"amplitude\", \"frequency\"} or [time, amplitude, frequency]");
        }
        auto in_range = [](const json* v, double lo, double hi) {
            // The type comes first because get<double>() would throw on a string.
            if (!v->is_number()) return false;
            double d = v->get<double>();
            return std::isfinite(d) && d >= lo && d <= hi;
        };
        if (!in_range(t, 0.0, kMaxClipSeconds))
            return fail(path + ".time",
                        "seconds from 0 to " + std::to_string(int(kMaxClipSeconds)));
        if (!in_range(a, 0.0, 1.0)) return fail(path + ".amplitude", "a number from 0 to 1");
        if (!in_range(f, 0.0, 1.0)) return fail(path + ".frequency", "a number from 0 to 1");
        HapticPoint hp{t->get<float>(), a->get<float>(), f->get<float>()};
        // Equal times pass, since they form a step.
        if (hp.time < previous)
            return fail(path + ".time", "a time no earlier than the point before");
        previous = hp.time;
        clip.pattern.points.push_back(hp);
    }
    auto& pts = clip.pattern.points;
    // With all points at one time, sample() would give amplitude 0 throughout. A later copy of the
    // last point gives the clip length: a single point at 0.5 s gets an end at 0.53 s.
    if (pts.back().time <= pts.front().time) {
        HapticPoint end = pts.back();
        end.time += kTapSeconds;
        pts.push_back(end);
    }
    return HapticClipResult{std::move(clip), {}};
}

}  // namespace pf::haptics
