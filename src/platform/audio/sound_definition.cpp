/*
 * Turns JSON text into a sound definition, checking the fields on the way. One Reader travels
 * through the helpers and holds the first error; an absent optional field leaves its output
 * untouched, so the defaults of the structs apply. Parsing goes from the root fields to the
 * layers, then into each layer's envelope and filter, with the path growing along, as in
 * "layers[2].filter.cutoff". At the end the reader's state decides whether the definition or a
 * failure is returned.
 */
#include "platform/audio/sound_definition.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pf::audio {

namespace {

using nlohmann::json;

// Collects the first error with its JSON path; every read after a failure is a no-op.
class Reader {
public:
    // Keeps a view, not a copy, so the source text must outlive the reader.
    explicit Reader(std::string_view source) : source_(source) {}

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    void fail(const std::string& path, const std::string& expected) {
        if (failed()) return;
        std::ostringstream s;
        s << source_ << ": " << (path.empty() ? "(root)" : path) << ": expected " << expected;
        error_ = s.str();
    }

    // Rejects keys not in `allowed` so misspelt fields do not pass silently.
    void only_keys(const json& obj, const std::string& path,
                   std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end() && !failed(); ++it) {
            bool known = false;
            for (const char* a : allowed) known = known || it.key() == a;
            if (!known) {
                std::string list;
                for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
                fail(join(path, it.key()), "no such field (known: " + list + ")");
            }
        }
    }

    void number(const json& obj, const std::string& path, const char* key, float& out, float lo,
                float hi) {
        // The contains test must come before the lookup: indexing a const object with a missing
        // key is undefined in this library. Absence is no error here, so callers test required
        // keys themselves.
        if (failed() || !obj.contains(key)) return;
        const json& v = obj[key];
        std::string p = join(path, key);
        if (!v.is_number()) return fail(p, "a number");
        double d = v.get<double>();
        // Checked as a double, before narrowing, so that a value too large for a float is refused
        // rather than converted.
        if (!std::isfinite(d) || d < lo || d > hi) {
            std::ostringstream s;
            s << "a number from " << lo << " to " << hi;
            return fail(p, s.str());
        }
        out = static_cast<float>(d);
    }

    template <class E>
    void choice(const json& obj, const std::string& path, const char* key, E& out,
                std::initializer_list<std::pair<const char*, E>> options) {
        if (failed() || !obj.contains(key)) return;
        const json& v = obj[key];
        std::string list;
        for (auto& o : options) list += std::string(list.empty() ? "" : ", ") + o.first;
        // A value of another type falls through to the same error as an unknown word. The match is
        // exact, so "Sine" is refused.
        if (v.is_string()) {
            for (auto& o : options) {
                if (v.get<std::string>() == o.first) {
                    out = o.second;
                    return;
                }
            }
        }
        fail(join(path, key), "one of " + list);
    }

    static std::string join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

private:
    std::string_view source_;
    std::string error_;
};

void read_envelope(Reader& r, const json& j, const std::string& path, Envelope& env) {
    if (!j.is_object()) return r.fail(path, "an object with attack, decay, sustain, release");
    r.only_keys(j, path, {"attack", "decay", "sustain", "release"});
    r.number(j, path, "attack", env.attack, 0.0f, kMaxSoundSeconds);
    r.number(j, path, "decay", env.decay, 0.0f, kMaxSoundSeconds);
    // Sustain is a level, so it is bounded by 1 and not by a time like the other three.
    r.number(j, path, "sustain", env.sustain, 0.0f, 1.0f);
    r.number(j, path, "release", env.release, 0.0f, kMaxSoundSeconds);
}

void read_filter(Reader& r, const json& j, const std::string& path, SynthLayer& layer) {
    if (!j.is_object()) return r.fail(path, "an object with type, cutoff, cutoff_end, resonance");
    r.only_keys(j, path, {"type", "cutoff", "cutoff_end", "resonance"});
    // choice accepts a missing key silently, so the required type is tested here.
    if (!j.contains("type"))
        return r.fail(Reader::join(path, "type"), "lowpass, highpass or bandpass");
    r.choice(j, path, "type", layer.filter,
             {{"lowpass", FilterType::LowPass},
              {"highpass", FilterType::HighPass},
              {"bandpass", FilterType::BandPass}});
    r.number(j, path, "cutoff", layer.cutoff, 10.0f, 20000.0f);
    // The end value starts from the cutoff just read, so a lone cutoff of 800 gives 800 for both.
    // Placed after the next read, this line would overwrite a given end value; placed before the
    // previous one, it would copy the default.
    layer.cutoff_end = layer.cutoff;
    r.number(j, path, "cutoff_end", layer.cutoff_end, 10.0f, 20000.0f);
    r.number(j, path, "resonance", layer.resonance, 0.1f, 20.0f);
}

void read_layer(Reader& r, const json& j, const std::string& path, float clip_duration,
                SynthLayer& layer) {
    if (!j.is_object()) return r.fail(path, "a layer object");
    r.only_keys(j, path,
                {"wave", "frequency", "frequency_end", "slide", "start", "duration", "gain",
                 "envelope", "filter", "crackle", "drive"});
    if (!j.contains("wave"))
        return r.fail(Reader::join(path, "wave"), "one of sine, square, saw, triangle, noise");
    r.choice(j, path, "wave", layer.wave,
             {{"sine", Wave::Sine},
              {"square", Wave::Square},
              {"saw", Wave::Saw},
              {"triangle", Wave::Triangle},
              {"noise", Wave::Noise}});
    r.number(j, path, "frequency", layer.frequency, 1.0f, 20000.0f);
    // The order matters as it does for the cutoff: without a frequency_end, the end equals the
    // start.
    layer.frequency_end = layer.frequency;
    r.number(j, path, "frequency_end", layer.frequency_end, 1.0f, 20000.0f);
    r.choice(j, path, "slide", layer.slide,
             {{"exponential", Slide::Exponential}, {"linear", Slide::Linear}});
    r.number(j, path, "start", layer.start, 0.0f, kMaxSoundSeconds);
    r.number(j, path, "duration", layer.duration, 0.0f, kMaxSoundSeconds);
    r.number(j, path, "gain", layer.gain, 0.0f, 4.0f);
    r.number(j, path, "crackle", layer.crackle, 0.0f, 5000.0f);
    r.number(j, path, "drive", layer.drive, 0.0f, 20.0f);
    if (!r.failed() && j.contains("envelope"))
        read_envelope(r, j["envelope"], Reader::join(path, "envelope"), layer.envelope);
    if (!r.failed() && j.contains("filter"))
        read_filter(r, j["filter"], Reader::join(path, "filter"), layer);
    // A start exactly at the end is refused too: with a sound duration of 0.5, a start of 0.5
    // fails and 0.4 passes.
    if (!r.failed() && layer.start >= clip_duration)
        r.fail(Reader::join(path, "start"), "a start before the sound's duration ends");
}

}  // namespace

LoadResult<SoundDefinition> parse_sound_definition(std::string_view json_text,
                                                   std::string_view source) {
    using R = LoadResult<SoundDefinition>;
    // The last argument turns exceptions off; bad text gives a discarded value, tested next.
    json root = json::parse(json_text.begin(), json_text.end(), nullptr, false);
    if (root.is_discarded()) return R::fail(std::string(source) + ": not valid JSON");
    Reader r(source);
    SoundDefinition def;
    // Must precede the reads below, since indexing by key throws on a value that is not an object.
    if (!root.is_object()) {
        r.fail("", "an object with duration and layers");
        return R::fail(r.error());
    }
    r.only_keys(root, "", {"duration", "gain", "seed", "layers"});
    if (!r.failed() && !root.contains("duration")) r.fail("duration", "a number of seconds");
    // Has to be read before the layers, because read_layer compares each start with it.
    r.number(root, "", "duration", def.duration, 0.001f, kMaxSoundSeconds);
    r.number(root, "", "gain", def.gain, 0.0f, 4.0f);
    if (!r.failed() && root.contains("seed")) {
        const json& s = root["seed"];
        // The parser stores whole numbers of 0 or more as unsigned. A seed of 3.0 is a float and
        // is refused, as is -1; without a seed the default stays.
        if (s.is_number_unsigned() || (s.is_number_integer() && s.get<std::int64_t>() >= 0))
            def.seed = s.get<std::uint64_t>();
        else
            r.fail("seed", "a whole number of 0 or more");
    }
    if (!r.failed()) {
        // Presence is tested first because indexing a missing key on this non-const object would
        // insert a null. The size is read only once the value is known to be an array.
        if (!root.contains("layers") || !root["layers"].is_array() || root["layers"].empty() ||
            root["layers"].size() > kMaxLayers) {
            std::ostringstream s;
            s << "a list of 1 to " << kMaxLayers << " layers";
            r.fail("layers", s.str());
        }
    }
    if (!r.failed()) {
        const json& layers = root["layers"];
        for (std::size_t i = 0; i < layers.size() && !r.failed(); ++i) {
            SynthLayer layer;
            read_layer(r, layers[i], "layers[" + std::to_string(i) + "]", def.duration, layer);
            // A layer that failed is appended too, but the check after the loop then drops the
            // whole definition.
            def.layers.push_back(layer);
        }
    }
    if (r.failed()) return R::fail(r.error());
    return R::ok(std::move(def));
}

}  // namespace pf::audio
