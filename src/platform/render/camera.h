// A camera's maths: pose in the game's left-handed frame (+z forward, metres), vertical field of
// view in degrees, clip planes, a viewport in pixels (origin bottom left) and what it renders.
// The only conversion to GL's conventions is in projection(). Plain value; main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/ray.h"

namespace pf::render {

class RenderTexture;

enum class ClearFlags { SolidColor, DepthOnly, Nothing };

class Camera {
public:
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000;
    bool orthographic = false;
    float orthographic_size = 5;  // half the view height in metres
    // Viewport in pixels of the screen (or of the target texture, usually all of it), origin
    // bottom left. The aspect and the screen maths use it.
    glm::vec4 pixel_rect{0, 0, 540, 960};

    std::uint32_t culling_mask = 0xFFFFFFFFu;  // bit n: layer n is drawn
    ClearFlags clear_flags = ClearFlags::SolidColor;
    glm::vec4 background{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;                        // cameras render in increasing depth
    std::shared_ptr<RenderTexture> target;  // null: the screen

    // Width / height of the viewport unless set explicitly.
    float aspect() const;
    void set_aspect(float aspect) { aspect_ = aspect; }
    void reset_aspect() { aspect_.reset(); }

    // View space to GL clip space. Derived from the field of view (or orthographic size), or the
    // matrix given to set_projection until reset_projection.
    glm::mat4 projection() const;
    glm::mat4 derived_projection() const;
    void set_projection(const glm::mat4& p) { projection_ = p; }
    void reset_projection() { projection_.reset(); }
    bool has_custom_projection() const { return projection_.has_value(); }

    // World to view space: the camera at the origin looking down +z, +y up.
    glm::mat4 view() const;
    glm::mat4 view_projection() const { return projection() * view(); }

    glm::vec3 forward() const { return rotation * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation * glm::vec3(1, 0, 0); }

    // Pixels (origin bottom left) and, in z, the distance in front of the camera along its view.
    glm::vec3 world_to_screen(const glm::vec3& world) const;
    // From the near plane through the pixel.
    Ray screen_point_to_ray(const glm::vec2& screen) const;
    // The world point at the pixel (x, y) and `screen.z` metres in front of the camera.
    glm::vec3 screen_to_world_point(const glm::vec3& screen) const;

private:
    std::optional<float> aspect_;
    std::optional<glm::mat4> projection_;
    // View-space points on the near and far planes under a pixel.
    void unproject(const glm::vec2& screen, glm::vec3& near_point, glm::vec3& far_point) const;
};

// Scales a projection's x and y by s (z and w unchanged): the projection scale of wide screens.
glm::mat4 scaled_projection(const glm::mat4& projection, float s);

}  // namespace pf::render
