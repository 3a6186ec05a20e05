#include "voxel/voxel.h"

#include <cmath>
#include <cstdint>

float ChannelFrom255(float value) {
    // Truncate toward zero like an integer cast; values an int cannot hold (and NaN) give 0, as
    // the unchecked cast of the authoring tools does, instead of undefined behaviour.
    std::int32_t whole = 0;
    if (value > -2147483648.0f && value < 2147483648.0f) whole = static_cast<std::int32_t>(value);
    const auto low = static_cast<std::uint32_t>(whole) & 0xFFu;
    return static_cast<float>(low) / 255.0f;
}

Voxel::Voxel(const glm::vec4& color255, bool active_)
    : color(ChannelFrom255(color255.r), ChannelFrom255(color255.g), ChannelFrom255(color255.b),
            1.0f),
      active(active_) {}
