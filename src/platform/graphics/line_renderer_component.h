// A line through points set one by one (the drawn path). Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/render/line_renderer.h"

namespace pf {

class LineRenderer : public Behaviour {
public:
    float width = 0.1f;
    glm::vec4 color{1};
    bool useWorldSpace = true;

    int position_count() const { return line_.position_count(); }
    void set_position_count(int n) { line_.set_position_count(n); }
    void set_position(int index, glm::vec3 p) { line_.set_position(index, p); }
    glm::vec3 get_position(int index) const { return line_.get_position(index); }
    // The renderer's line for this frame (width, colour, pose applied).
    const render::LineRenderer& line();

private:
    render::LineRenderer line_;
};

}  // namespace pf
