// The forward renderer's interface. A frame: begin_frame, submit items (and lines, particles),
// render_camera once per camera (each draws what it sees of the frame's items), 2D drawing, then
// end_frame, which draws the interface over everything. Items borrow their meshes and materials
// until end_frame. Main thread only; the GL backend needs its window's context current.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/draw_2d.h"
#include "platform/render/draw_item.h"
#include "platform/render/image.h"
#include "platform/render/light.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"

namespace pf::render {

class LineRenderer;
class Material;
class ParticleEffect;

struct RenderStats {
    int items_submitted = 0;  // scene items this frame
    int items_drawn = 0;      // items drawn, summed over cameras
    int draw_calls = 0;       // scene and interface draw calls
    int batches = 0;          // scene draw calls that drew more than one item
    int cameras = 0;
    int quads_2d = 0;  // interface quads (and triangle lists)
    // Scene triangles drawn, summed over cameras (the null renderer: those it would draw,
    // frustum culling aside).
    int triangles = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // True for the renderer that draws nothing (no window, headless runs).
    virtual bool is_null() const = 0;

    // width, height: the screen's drawable pixels.
    virtual void begin_frame(int width, int height) = 0;
    virtual void set_lighting(const Lighting& lighting) = 0;
    virtual void submit(const DrawItem& item) = 0;
    virtual void submit(const LineRenderer& line) = 0;      // borrowed until end_frame
    virtual void submit(const ParticleEffect& effect) = 0;  // borrowed until end_frame
    // Draws the submitted scene as seen by the camera, into its target or the screen.
    virtual void render_camera(const Camera& camera) = 0;
    virtual void draw_quad(const Quad2D& quad) = 0;
    // Triangles (3 vertices each) in pixels with one texture (0: none).
    virtual void draw_triangles(std::span<const Vertex2D> vertices, unsigned texture,
                                const std::optional<PixelRect>& scissor = std::nullopt) = 0;
    virtual void end_frame() = 0;

    // rgba rows from the top (null pixels: an empty texture).
    virtual std::shared_ptr<Texture> create_texture(int width, int height, const std::uint8_t* rgba,
                                                    bool smooth = true) = 0;
    std::shared_ptr<Texture> create_texture(const Image& image, bool smooth = true) {
        return create_texture(image.width, image.height, image.rgba.data(), smooth);
    }
    virtual std::shared_ptr<RenderTexture> create_render_texture(int width, int height) = 0;

    // Reads pixels of the screen (or of a render texture) into an image, rows from the top.
    // x, y: bottom-left corner in pixels. False when nothing can be read.
    virtual bool read_pixels(int x, int y, int width, int height, Image& out,
                             const RenderTexture* from = nullptr) = 0;
    // Writes what the screen shows now to a PNG (call before swapping buffers).
    virtual bool save_png(const std::string& path) = 0;
    // Builds the shader variants the material draws with now rather than in the frame that
    // first shows it; false (and the log) when one does not build. Nothing to build here.
    virtual bool prepare(const Material& material) {
        (void)material;
        return true;
    }

    // This frame's counts (the last frame's after end_frame, until the next begin_frame).
    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
};

}  // namespace pf::render
