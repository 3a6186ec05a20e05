// A line's ribbon for one camera: the line's corners facing the eye (world metres), two
// triangles per segment in the line's colour. Renderer-independent; main thread.
#pragma once

#include <glm/glm.hpp>

#include "platform/render/facing_geometry.h"

namespace pf::render {

class LineRenderer;

// Appends the ribbon of `line` as seen from `eye` to `out` (nothing for degenerate segments).
void append_line_geometry(const LineRenderer& line, const glm::vec3& eye, FacingGeometry& out);

}  // namespace pf::render
