// Grids used by the voxel tests and benchmarks: shapes, fills and colourings.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "voxel/voxel_data.h"

namespace fixtures {

// Builds voxel grids that depend only on the arguments, so a test can mesh the same input
// repeatedly and compare results. Make starts from an empty grid, decides cell by cell whether the
// shape covers it, and asks ColorFor for a colour only where it does. The seed feeds both the
// Random fill and the Few colouring. ShapeName supplies labels for test messages.
enum class Shape { Empty, Single, Solid, Checker, Sphere, Terrain, Random, Shell };
enum class Coloring { One, PerVoxel, Few };

inline glm::vec4 ColorFor(Coloring c, int index, std::uint32_t seed) {
    switch (c) {
        case Coloring::One:
            return Voxel(glm::vec4(200, 120, 40, 255), true).color;
        case Coloring::Few: {
            // The unsigned product wraps, and its top three bits (0 to 7) are folded onto three
            // colours. Index 1 with seed 1 gives 4, so k is 1 and the colour is 60, 205, 90.
            const int k = static_cast<int>((index * 2654435761u + seed) >> 29) % 3;
            return Voxel(glm::vec4(60 * k, 255 - 50 * k, 90, 255), true).color;
        }
        case Coloring::PerVoxel:
        default:
            // The low 24 bits of the index become the channels, so colours repeat only after
            // 16,777,216 cells. Index 300 gives 44, 1, 0.
            return Voxel(glm::vec4(index & 255, (index >> 8) & 255, (index >> 16) & 255, 255), true)
                .color;
    }
}

// fill: fraction of cells active for Random (and its seed).
inline VoxelData Make(const glm::ivec3& size, Shape shape, Coloring coloring,
                      std::uint32_t seed = 1, double fill = 0.5) {
    VoxelData g = *MakeEmptyGrid(size);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> uni(0.0, 1.0);
    // Cell centres sit on whole coordinates, so five cells have their middle at 2 and four at 1.5.
    const glm::vec3 c = (glm::vec3(size) - 1.0f) * 0.5f;
    const float r = std::min({size.x, size.y, size.z}) * 0.5f;
    for (int z = 0; z < size.z; ++z)
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                bool on = false;
                switch (shape) {
                    case Shape::Empty:
                        break;
                    case Shape::Single:
                        on = x == size.x / 2 && y == size.y / 2 && z == size.z / 2;
                        break;
                    case Shape::Solid:
                        on = true;
                        break;
                    case Shape::Checker:
                        on = (x + y + z) % 2 == 0;
                        break;
                    case Shape::Sphere: {
                        const glm::vec3 p = glm::vec3(x, y, z) - c;
                        on = p.x * p.x + p.y * p.y + p.z * p.z <= r * r;
                        break;
                    }
                    case Shape::Shell: {
                        const glm::vec3 p = glm::vec3(x, y, z) - c;
                        const float d = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
                        // A one-cell grid stays empty here: d is 0, below the inner limit of 0.3.
                        on = d <= r && d >= r * 0.6f;
                        break;
                    }
                    case Shape::Terrain: {
                        // z is up in voxel models.
                        const float h =
                            size.z * (0.45f + 0.2f * std::sin(x * 0.21f) * std::cos(y * 0.17f) +
                                      0.1f * std::sin((x + y) * 0.05f));
                        // The height stays between 0.15 and 0.75 of size.z, so the bottom layer is
                        // always filled.
                        on = z < h;
                        break;
                    }
                    case Shape::Random:
                        // One draw per cell in loop order keeps the pattern identical across
                        // colourings.
                        on = uni(rng) < fill;
                        break;
                }
                const int i = g.Index(x, y, z);
                g.Blocks[i].active = on;
                if (on) g.Blocks[i].color = ColorFor(coloring, i, seed);
            }
    return g;
}

inline std::string ShapeName(Shape s) {
    switch (s) {
        case Shape::Empty:
            return "empty";
        case Shape::Single:
            return "single";
        case Shape::Solid:
            return "solid";
        case Shape::Checker:
            return "checker";
        case Shape::Sphere:
            return "sphere";
        case Shape::Terrain:
            return "terrain";
        case Shape::Random:
            return "noise";
        case Shape::Shell:
            return "shell";
    }
    return "?";
}

}  // namespace fixtures
