// Baking triangle geometry into navigation data with Recast: world metres; no shared state, so
// separate bakes may run on separate threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/navigation/nav_build_settings.h"
#include "platform/navigation/nav_data.h"

namespace pf::nav {

// A box in world metres; only its x and z extents matter to the bake region.
struct NavBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

struct BakeResult {
    NavData data;       // filled when ok()
    std::string error;  // what was wrong with the input, empty on success
    bool ok() const { return error.empty(); }
};

// Bakes the walkable surface of a triangle list (three indices per triangle).
//
// Winding: a triangle is a floor when its front side faces up, the front being the side that
// (v1 - v0) x (v2 - v0) points to. With our left-handed axes (+x right, +y up, +z forward) that is
// a triangle wound clockwise seen from above, the same winding the renderer treats as front.
// Triangles facing down are ceilings and never walkable.
//
// Tiles lie on the world grid of settings.tile_size starting at the origin. With a region, only
// the tiles overlapping it (in x and z) are built, while geometry around them still shapes their
// edges: two pieces baked from the same geometry with neighbouring tile-aligned regions join
// seamlessly when both are added to a world.
BakeResult bake(const std::vector<glm::vec3>& vertices, const std::vector<std::uint32_t>& indices,
                const NavBuildSettings& settings = {},
                const std::optional<NavBounds>& region = std::nullopt);

}  // namespace pf::nav
