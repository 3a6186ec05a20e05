/*
 * Mirrors an image's colour and horizontal fill onto the mesh of the same object after each
 * frame's updates. Start saves the full-size scale and position, and LateUpdate computes from
 * these, so shrinking does not add up over frames.
 */
#include "enemies/image_mesh_sync.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/ui/image.h"

void ImageMeshSync::Start() {
    _scale = transform().local_scale();
    _position = transform().local_position();
    LateUpdate();
}

void ImageMeshSync::LateUpdate() {
    auto* image = object().get_component<pf::ui::Image>();
    auto* renderer = object().get_component<pf::MeshRenderer>();
    if (!image || !renderer) return;
    if (pf::render::Material* m = renderer->material(); m && m->color() != image->color)
        m->set_color(image->color);
    if (image->type == pf::ui::ImageType::Filled &&
        image->fill_method == pf::ui::FillMethod::Horizontal) {
        const float f = glm::clamp(image->fill_amount, 0.0f, 1.0f);
        transform().set_local_scale({_scale.x * f, _scale.y, _scale.z});
        // Keeps the left edge still for a centred mesh one unit wide: with scale 2 and fill 0.25
        // the width is 0.5 and the centre moves left by 0.75, leaving the edge at -1.
        transform().set_local_position(_position - glm::vec3(_scale.x * (1 - f) / 2, 0, 0));
    }
}

namespace {
const pf::ComponentRegistrar<ImageMeshSync> sync_type("ImageMeshSync");
}  // namespace
