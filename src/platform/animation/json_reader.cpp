/*
 * Checks JSON values while reading them and gathers each problem with its JSON pointer, so one
 * load can report several mistakes at once. Field readers return an empty result on failure
 * instead of throwing; since an optional field left out looks the same, ok() is what tells whether
 * something went wrong. parse_json_text() records into the same reader, while read_text_file()
 * appends to a plain error list and needs no reader.
 */
#include "platform/animation/json_reader.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace pf::anim {

void JsonReader::error(const std::string& path, std::string message) {
    errors_.push_back(LoadError{file_, path, std::move(message)});
}

// Path "/layers" and key "a/b" give "/layers/a~1b". Going character by character keeps the "~" of
// an inserted escape from being escaped again.
std::string JsonReader::child(const std::string& path, std::string_view key) {
    // JSON pointer escaping: "~" becomes "~0" and "/" becomes "~1".
    std::string out = path + "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string JsonReader::child(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

bool JsonReader::object(const json& v, const std::string& path, const char* what) {
    if (v.is_object()) return true;
    error(path, std::string("expected ") + what);
    return false;
}

// `obj` must already be known to be an object, as key() throws on array iterators. Each unknown
// key gets its own error, placed at that key.
void JsonReader::only_keys(const json& obj, const std::string& path,
                           std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (known) continue;
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
        error(child(path, it.key()), "unknown field (expected one of: " + list + ")");
    }
}

std::optional<float> JsonReader::number(const json& obj, const std::string& path, const char* key,
                                        bool required, float lo, float hi) {
    const std::string p = child(path, key);
    auto it = obj.find(key);
    std::ostringstream range;
    range << "a number from " << lo << " to " << hi;
    // Absence is an error only when the field is required; a wrong type or range is an error
    // either way.
    if (it == obj.end()) {
        if (required) error(p, "expected " + range.str());
        return std::nullopt;
    }
    if (!it->is_number()) {
        error(p, "expected " + range.str());
        return std::nullopt;
    }
    const double d = it->get<double>();
    // Compared as the float it becomes, so that a value written as the bound (a key at the
    // clip's length, both 0.35) is within it whichever way the two roundings fall.
    const float f = static_cast<float>(d);
    if (!std::isfinite(d) || f < lo || f > hi) {
        error(p, "expected " + range.str());
        return std::nullopt;
    }
    return static_cast<float>(d);
}

std::optional<bool> JsonReader::boolean(const json& obj, const std::string& path, const char* key,
                                        bool required) {
    const std::string p = child(path, key);
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error(p, "expected true or false");
        return std::nullopt;
    }
    if (!it->is_boolean()) {
        error(p, "expected true or false");
        return std::nullopt;
    }
    return it->get<bool>();
}

std::optional<std::string> JsonReader::text(const json& obj, const std::string& path,
                                            const char* key, bool required, bool allow_empty) {
    const std::string p = child(path, key);
    const char* what = allow_empty ? "expected a string" : "expected a non-empty string";
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error(p, what);
        return std::nullopt;
    }
    // The type test must come first: get_ref() throws when the value is not a string.
    if (!it->is_string() || (!allow_empty && it->get_ref<const std::string&>().empty())) {
        error(p, what);
        return std::nullopt;
    }
    return it->get<std::string>();
}

// Takes the array itself rather than its parent, so a bad component adds its index to `path`: [1,
// "a", 3] at "/position" is reported at "/position/1". Reading stops at the first bad component.
std::optional<glm::vec3> JsonReader::vec3(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 3) {
        error(path, "expected three numbers [x, y, z]");
        return std::nullopt;
    }
    glm::vec3 out;
    for (int i = 0; i < 3; ++i) {
        const json& c = v[static_cast<std::size_t>(i)];
        // Magnitudes above 1e9 are refused too, with the same message.
        if (!c.is_number() || !std::isfinite(c.get<double>()) || std::abs(c.get<double>()) > 1e9) {
            error(child(path, static_cast<std::size_t>(i)), "expected a finite number");
            return std::nullopt;
        }
        out[i] = static_cast<float>(c.get<double>());
    }
    return out;
}

// The pointer refers into `obj`, so it is valid only while that value lives unchanged. Elements
// are not checked here.
const nlohmann::json* JsonReader::array(const json& obj, const std::string& path, const char* key,
                                        bool required, const char* what) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) error(child(path, key), std::string("expected ") + what);
        return nullptr;
    }
    if (!it->is_array()) {
        error(child(path, key), std::string("expected ") + what);
        return nullptr;
    }
    return &*it;
}

nlohmann::json parse_json_text(std::string_view text, JsonReader& reader) {
    // parse_error is also a std::exception, so it has to be caught first to keep the byte offset.
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        std::ostringstream s;
        s << "not valid JSON (at byte " << e.byte << ")";
        reader.error("", s.str());
    } catch (const std::exception&) {
        reader.error("", "not valid JSON");
    }
    // Holds no fields to read, so the caller must test reader.ok() or is_discarded() before going
    // on.
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

bool read_text_file(const std::string& path, std::string& out, std::vector<LoadError>& errors) {
    // Binary mode leaves line endings alone, so byte offsets in the text match the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(LoadError{path, "", "cannot open the file"});
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    // Tests `in` and not `s`: with an empty file nothing is inserted, which sets the fail bit of
    // `s`, yet the file counts as read and gives an empty string. `out` is changed only on
    // success.
    if (in.bad()) {
        errors.push_back(LoadError{path, "", "cannot read the file"});
        return false;
    }
    out = s.str();
    return true;
}

}  // namespace pf::anim
