// The six triangle indices of one quad whose four vertices start at index b (bottom-left,
// bottom-right, top-left, top-right), wound for its face normal (+1 or -1). Any thread.
#pragma once

#include <cstdint>

namespace voxel {

inline void WriteQuadTriangles(std::uint32_t* t, std::uint32_t b, std::int32_t normal) {
    const auto n = static_cast<std::uint32_t>(normal);  // wraps for -1; the sums stay exact
    t[0] = b;
    t[1] = b - n + 2;
    t[2] = b + n + 2;
    t[3] = b + 3;
    t[4] = b + n + 1;
    t[5] = b - n + 1;
}

}  // namespace voxel
