/*
 * Derives a camera's matrices and converts between pixels and world points. view() inverts the
 * camera's pose, projection() returns the override or the derived matrix, and world_to_screen
 * applies both. The reverse path goes through unproject, which finds view-space points on the near
 * and far planes that the two screen functions then carry into the world.
 */
#include "platform/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace pf::render {

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    return pixel_rect.w > 0 ? pixel_rect.z / pixel_rect.w : 1.0f;
}

glm::mat4 Camera::derived_projection() const {
    float n = near_clip, f = far_clip;
    // Keeps the planes apart: near 5 with far 5 gives far 5.01. The negated test also catches a
    // NaN.
    if (!(f > n)) f = n + 0.01f;
    float a = aspect();
    if (!(a > 0)) a = 1;
    // Left-handed view space (+z forward) into GL clip space (depth -1 at near, +1 at far).
    if (orthographic) {
        float h = orthographic_size, w = h * a;
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    float fov = glm::clamp(field_of_view, 0.01f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), a, n, f);
}

glm::mat4 Camera::projection() const {
    return projection_ ? *projection_ : derived_projection();
}

glm::mat4 Camera::view() const {
    glm::mat4 pose = glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation);
    return glm::inverse(pose);
}

glm::vec3 Camera::world_to_screen(const glm::vec3& world) const {
    glm::vec4 v = view() * glm::vec4(world, 1);
    glm::vec4 clip = projection() * v;
    // Keeps the division finite for points in the camera's own plane, where a perspective w is
    // zero.
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    glm::vec2 ndc(clip.x / w, clip.y / w);
    glm::vec2 px(pixel_rect.x + (ndc.x * 0.5f + 0.5f) * pixel_rect.z,
                 pixel_rect.y + (ndc.y * 0.5f + 0.5f) * pixel_rect.w);
    return {px, v.z};
}

void Camera::unproject(const glm::vec2& screen, glm::vec3& np, glm::vec3& fp) const {
    glm::vec2 ndc((screen.x - pixel_rect.x) / pixel_rect.z * 2 - 1,
                  (screen.y - pixel_rect.y) / pixel_rect.w * 2 - 1);
    glm::mat4 inv = glm::inverse(projection());
    glm::vec4 a = inv * glm::vec4(ndc, -1, 1);
    glm::vec4 b = inv * glm::vec4(ndc, 1, 1);
    // Dividing by w undoes the perspective.
    np = glm::vec3(a) / a.w;
    fp = glm::vec3(b) / b.w;
}

Ray Camera::screen_point_to_ray(const glm::vec2& screen) const {
    glm::vec3 np, fp;
    unproject(screen, np, fp);
    glm::mat4 to_world = glm::inverse(view());
    glm::vec3 o = glm::vec3(to_world * glm::vec4(np, 1));
    glm::vec3 e = glm::vec3(to_world * glm::vec4(fp, 1));
    glm::vec3 d = e - o;
    float len = glm::length(d);
    return {o, len > 0 ? d / len : forward()};
}

glm::vec3 Camera::screen_to_world_point(const glm::vec3& screen) const {
    glm::vec3 np, fp;
    unproject(glm::vec2(screen), np, fp);
    float dz = fp.z - np.z;
    // View z is linear along the ray: with planes at 1 and 101, a distance of 26 gives t = 0.25.
    // Coinciding planes fall back to the near point.
    float t = std::abs(dz) > 1e-12f ? (screen.z - np.z) / dz : 0.0f;
    glm::vec3 v = np + (fp - np) * t;
    return glm::vec3(glm::inverse(view()) * glm::vec4(v, 1));
}

glm::mat4 scaled_projection(const glm::mat4& p, float s) {
    glm::mat4 scale(1);
    scale[0][0] = s;
    scale[1][1] = s;
    return scale * p;
}

}  // namespace pf::render
