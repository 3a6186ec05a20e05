// Interface drawing in pixels (origin bottom left): coloured or textured quads and triangle
// lists, clipped to an optional scissor rectangle, drawn over the scene in submission order.
// Plain values.
#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace pf::render {

// x, y, width, height in pixels, origin bottom left.
using PixelRect = glm::vec4;

struct Vertex2D {
    glm::vec2 position{0};  // pixels
    glm::vec2 uv{0};        // (0, 0) is the texture's bottom left
    glm::vec4 color{1};
};

struct Quad2D {
    PixelRect rect{0};
    glm::vec4 color{1};
    unsigned texture = 0;      // 0: plain colour
    glm::vec4 uv{0, 0, 1, 1};  // u0, v0, u1, v1
    std::optional<PixelRect> scissor{};
};

// A coloured (or textured) quad without clipping.
inline Quad2D make_quad_2d(const PixelRect& rect, const glm::vec4& color, unsigned texture = 0) {
    Quad2D q;
    q.rect = rect;
    q.color = color;
    q.texture = texture;
    return q;
}

}  // namespace pf::render
