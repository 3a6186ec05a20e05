// An 8-bit-per-channel colour, as voxel palettes give them. Plain value.
#pragma once

#include <cstdint>

namespace pf::render {

struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace pf::render
