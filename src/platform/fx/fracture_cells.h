// Cutting a rectangular pane into convex cells (a brick grid or Voronoi-like cells) and
// building the prism mesh of one cell. Pure geometry in metres, pane-local (x right, y up,
// thickness along z); any thread.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace pf::fx {

enum class FractureLayout { Voronoi = 0, Grid = 1 };

struct FractureCell {
    std::vector<glm::vec2> polygon;  // convex, counter-clockwise, pane-local
    glm::vec2 centroid{0};
    float area = 0;
};

// Exactly `count` cells covering the rectangle `size` centred on the origin (count is
// clamped to [1, 256]). The same seed gives the same cells.
std::vector<FractureCell> make_fracture_cells(glm::vec2 size, int count, FractureLayout layout,
                                              std::uint32_t seed);

// A closed prism of the polygon (relative to `origin`) between z = -thickness/2 and
// +thickness/2, flat-shaded, front faces wound clockwise from outside.
render::Mesh make_prism_mesh(const std::vector<glm::vec2>& polygon, glm::vec2 origin,
                             float thickness);

// The prism's corner points (for a convex collider), relative to `origin`.
std::vector<glm::vec3> prism_corners(const std::vector<glm::vec2>& polygon, glm::vec2 origin,
                                     float thickness);

}  // namespace pf::fx
