/*
 * Adds a line's camera-facing quads to a geometry batch, with matching indices, uvs and colours.
 */
#include "platform/render/line_geometry.h"

#include "platform/render/line_renderer.h"

namespace pf::render {

void append_line_geometry(const LineRenderer& line, const glm::vec3& eye, FacingGeometry& out) {
    const std::uint32_t base = std::uint32_t(out.vertices.size());
    line.build_ribbon(eye, out.vertices);
    const std::size_t added = out.vertices.size() - base;
    // Counts quads from the corners really added, because build_ribbon skips segments too short to
    // draw. With base 8 the first quad gives 8, 9, 10 and 10, 11, 8.
    for (std::uint32_t q = 0; q < added / 4; ++q) {
        const std::uint32_t b = base + 4 * q;
        out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    out.uv.insert(out.uv.end(), added, glm::vec2(0.5f));
    out.colors.insert(out.colors.end(), added, line.color);
}

}  // namespace pf::render
