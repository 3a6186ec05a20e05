// One grid cell: colour as four floats in 0-1 and an active flag. Plain value, any thread.
#pragma once

#include <glm/vec4.hpp>

struct Voxel {
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    bool active = false;

    // The empty voxel: black, opaque, inactive.
    Voxel() = default;
    // From a colour in 0-255 units: r, g and b are truncated toward zero, their low 8 bits kept
    // and divided by 255 (so 255 gives 1 and 256 gives 0); alpha is always 1.
    Voxel(const glm::vec4& color255, bool active);
    Voxel(const Voxel&) = default;
    Voxel& operator=(const Voxel&) = default;

    static Voxel Empty() { return Voxel(); }
};

// The 0-255 channel conversion of the constructor, for one channel.
float ChannelFrom255(float value);
