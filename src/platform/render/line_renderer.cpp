/*
 * Keeps a polyline's points and expands each segment into its own camera-facing quad; neighbouring
 * quads share no corners.
 */
#include "platform/render/line_renderer.h"

namespace pf::render {

void LineRenderer::set_position_count(int count) {
    if (count < 0) count = 0;
    glm::vec3 fill = points_.empty() ? glm::vec3(0) : points_.back();
    points_.resize(std::size_t(count), fill);
}

void LineRenderer::set_position(int index, const glm::vec3& p) {
    if (index >= 0 && index < position_count()) points_[std::size_t(index)] = p;
}

glm::vec3 LineRenderer::get_position(int index) const {
    return index >= 0 && index < position_count() ? points_[std::size_t(index)] : glm::vec3(0);
}

void LineRenderer::build_ribbon(const glm::vec3& eye, std::vector<glm::vec3>& out) const {
    if (points_.size() < 2) return;
    const float half = width * 0.5f;
    for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
        glm::vec3 a = points_[i], b = points_[i + 1];
        if (!use_world_space) {
            a = glm::vec3(world * glm::vec4(a, 1));
            b = glm::vec3(world * glm::vec4(b, 1));
        }
        glm::vec3 along = b - a;
        // Segments under about a micrometre have no usable direction and add no corners.
        if (glm::dot(along, along) < 1e-12f) continue;
        glm::vec3 to_eye = eye - (a + b) * 0.5f;
        // Perpendicular to both the segment and the view, so the quad faces the eye. For a segment
        // from (0,0,0) to (2,0,0), eye (1,0,-5) and width 0.1, the cross product is (0,10,0),
        // scaled below to (0,0.05,0).
        glm::vec3 side = glm::cross(along, to_eye);
        float len = glm::length(side);
        // The cross product vanishes when the eye lies in line with the segment. World up then
        // stands in for the view direction, and the x axis if the segment is vertical too.
        if (len < 1e-9f) side = glm::cross(along, glm::vec3(0, 1, 0)), len = glm::length(side);
        if (len < 1e-9f) side = glm::vec3(1, 0, 0), len = 1;
        side *= half / len;
        out.insert(out.end(), {a - side, a + side, b + side, b - side});
    }
}

}  // namespace pf::render
