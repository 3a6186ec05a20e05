// A loaded value or a plain-words error naming the file, the place in it and what was expected.
// Plain value type; no threading concerns.
#pragma once

#include <optional>
#include <string>

namespace pf::audio {

template <class T>
struct LoadResult {
    std::optional<T> value;
    std::string error;  // empty when value is set

    explicit operator bool() const { return value.has_value(); }
    static LoadResult ok(T v) { return LoadResult{std::move(v), {}}; }
    static LoadResult fail(std::string e) { return LoadResult{std::nullopt, std::move(e)}; }
};

}  // namespace pf::audio
