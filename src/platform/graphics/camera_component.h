// A camera in the scene: its object's pose is the view; it renders to the screen or to a
// named render texture. World-to-screen and screen-to-world in pixels (origin bottom left).
// Behaviour; main thread only.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/render/camera.h"

namespace pf {

class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    glm::vec4 backgroundColor{0.55f, 0.7f, 0.85f, 1};
    bool clearDepthOnly = false;
    int cullingMask = -1;
    std::string targetTexture;  // empty: the screen
    // With a target texture: draw only on the first frame, when the texture is new, and after
    // request_render() (views whose content changes only when their owner changes it, such as
    // shop portraits); the texture keeps the last picture in between.
    bool renderOnDemand = false;
    void request_render() { render_requested_ = true; }
    // Whether the graphics system draws this camera this frame; clears the request.
    bool take_render_request(bool texture_is_new);

    // The camera tagged "MainCamera" (else the first active camera), or null.
    static Camera* main();

    // The render camera for this frame (pose, screen size and projection applied).
    const render::Camera& view();
    render::Camera& raw() { return camera_; }

    glm::vec3 world_to_screen_point(glm::vec3 world);
    render::Ray screen_point_to_ray(glm::vec2 pixels);
    glm::vec3 screen_to_world_point(glm::vec3 pixels_and_distance);
    // Replaces the projection (e.g. a scaled one for wide screens) until reset.
    void set_projection(const glm::mat4& projection) { camera_.set_projection(projection); }
    void reset_projection_matrix() { camera_.reset_projection(); }
    glm::mat4 projection_matrix() { return view().projection(); }

private:
    render::Camera camera_;
    bool render_requested_ = true;
};

}  // namespace pf
