// Triangles built for one camera from lines and particles: world-space corners (metres) with a
// colour and a uv each, indexed three per triangle. Plain data; the line and particle builders
// fill it, the GL renderer turns it into meshes and the null renderer counts it.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace pf::render {

struct FacingGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> indices;

    int vertex_count() const { return int(vertices.size()); }
    int triangle_count() const { return int(indices.size() / 3); }
    void clear() {
        vertices.clear();
        colors.clear();
        uv.clear();
        indices.clear();
    }
};

}  // namespace pf::render
