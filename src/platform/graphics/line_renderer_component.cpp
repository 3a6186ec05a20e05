/*
 * Hands out a render line whose width, colour, pose and layer are copied from the component on
 * each call to line(), while its points stay stored between calls; also registers the authored
 * fields.
 */
#include "platform/graphics/line_renderer_component.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"

namespace pf {

const render::LineRenderer& LineRenderer::line() {
    line_.width = width;
    line_.color = color;
    line_.use_world_space = useWorldSpace;
    line_.world = transform().local_to_world();
    line_.layer = uint32_t(object().layer());
    return line_;
}

namespace {
const ComponentRegistrar<LineRenderer> line_type("LineRenderer", [](TypeBuilder<LineRenderer>& t) {
    t.field("width", &LineRenderer::width).field("color", &LineRenderer::color).field("useWorldSpace", &LineRenderer::useWorldSpace);
});
}  // namespace

}  // namespace pf
