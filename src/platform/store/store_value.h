// One value of the key-value store: a 32-bit integer, a 32-bit float or a string (bytes as given).
// Plain value type; no ownership or threading concerns.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace pf {

// The index of each alternative is also its type code in the saved file: 0 int, 1 float, 2 string.
using StoreValue = std::variant<std::int32_t, float, std::string>;

enum class StoreType : int { Int = 0, Float = 1, String = 2 };

inline StoreType store_type_of(const StoreValue& value) {
    return static_cast<StoreType>(value.index());
}

}  // namespace pf
