/*
 * Exposes a scene object as a render camera. Every conversion goes through view(), which copies
 * the pose and public fields into camera_ first, so results follow changes made earlier in the
 * same frame.
 */
#include "platform/graphics/camera_component.h"

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/input/input.h"

namespace pf {

Camera* Camera::main() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : e->world().find_objects_of_type<Camera>()) {
        // A tagged camera wins wherever it stands in the list; the first one found is only the
        // fallback.
        if (c->object().compare_tag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

const render::Camera& Camera::view() {
    // These values are overwritten on each call, so setting them through raw() does not last. A
    // replaced projection does, as it is not touched here.
    camera_.position = transform().position();
    camera_.rotation = transform().rotation();
    camera_.field_of_view = fieldOfView;
    camera_.near_clip = nearClipPlane;
    camera_.far_clip = farClipPlane;
    camera_.depth = depth;
    camera_.background = backgroundColor;
    camera_.clear_flags = clearDepthOnly ? render::ClearFlags::DepthOnly : render::ClearFlags::SolidColor;
    // The default -1 becomes a mask with all 32 bits set.
    camera_.culling_mask = uint32_t(cullingMask);
    // With a target, the existing rectangle is kept.
    if (!camera_.target) camera_.pixel_rect = {0, 0, Input::screen_width(), Input::screen_height()};
    return camera_;
}

glm::vec3 Camera::world_to_screen_point(glm::vec3 world) {
    return view().world_to_screen(world);
}
render::Ray Camera::screen_point_to_ray(glm::vec2 pixels) {
    return view().screen_point_to_ray(pixels);
}
glm::vec3 Camera::screen_to_world_point(glm::vec3 p) {
    return view().screen_to_world_point(p);
}

bool Camera::take_render_request(bool texture_is_new) {
    // The flag starts true, so the first call draws. Several requests before a call merge into
    // one.
    const bool draw = render_requested_ || texture_is_new;
    render_requested_ = false;
    return draw;
}

namespace {
const ComponentRegistrar<Camera> camera_type("Camera", [](TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("clearDepthOnly", &Camera::clearDepthOnly)
        .field("cullingMask", &Camera::cullingMask)
        .field("targetTexture", &Camera::targetTexture)
        .field("renderOnDemand", &Camera::renderOnDemand);
});
}  // namespace

}  // namespace pf
