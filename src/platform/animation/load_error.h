// Errors of reading an animation asset: the file, the JSON pointer of the place and what was
// expected there. Plain value types; no threading concerns.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pf::anim {

struct LoadError {
    std::string file;       // the source named by the caller, e.g. "animation/runner.json"
    std::string json_path;  // JSON pointer, e.g. "/layers/0/states/2/clip"; empty for the root
    std::string message;    // what was expected there
    std::string text() const {
        return file + ": " + (json_path.empty() ? "/" : json_path) + ": " + message;
    }
};

// A loaded value, or every error found while reading it.
template <class T>
struct LoadResult {
    std::optional<T> value;
    std::vector<LoadError> errors;  // empty when value is set

    explicit operator bool() const { return value.has_value(); }
    // All errors, one per line.
    std::string error_text() const {
        std::string out;
        for (const auto& e : errors) out += (out.empty() ? "" : "\n") + e.text();
        return out;
    }
    static LoadResult ok(T v) { return LoadResult{std::move(v), {}}; }
    static LoadResult fail(std::vector<LoadError> e) {
        return LoadResult{std::nullopt, std::move(e)};
    }
};

}  // namespace pf::anim
