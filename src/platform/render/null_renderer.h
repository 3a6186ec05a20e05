// The renderer that draws nothing: counts what it is given and the triangles it would draw (for
// tests and headless runs) and hands out placeholder textures. Main thread.
#pragma once

#include <vector>

#include "platform/render/facing_geometry.h"
#include "platform/render/renderer.h"

namespace pf::render {

class NullRenderer final : public Renderer {
public:
    bool is_null() const override { return true; }
    void begin_frame(int width, int height) override;
    void set_lighting(const Lighting& lighting) override { lighting_ = lighting; }
    void submit(const DrawItem& item) override;
    void submit(const LineRenderer& line) override;
    void submit(const ParticleEffect& effect) override;
    void render_camera(const Camera& camera) override;
    void draw_quad(const Quad2D& quad) override;
    void draw_triangles(std::span<const Vertex2D> vertices, unsigned texture,
                        const std::optional<PixelRect>& scissor) override;
    void end_frame() override {}

    using Renderer::create_texture;
    std::shared_ptr<Texture> create_texture(int width, int height, const std::uint8_t* rgba,
                                            bool smooth) override;
    std::shared_ptr<RenderTexture> create_render_texture(int width, int height) override;
    bool read_pixels(int x, int y, int width, int height, Image& out,
                     const RenderTexture* from) override;
    bool save_png(const std::string& path) override;

    int frames() const { return frames_; }
    const Lighting& lighting() const { return lighting_; }

private:
    std::vector<DrawItem> items_;
    int lines_ = 0, effects_ = 0;
    // The lines and effects a GL renderer would draw (borrowed until end_frame), and their
    // geometry for the camera being counted.
    std::vector<const LineRenderer*> drawn_lines_;
    std::vector<const ParticleEffect*> drawn_effects_;
    FacingGeometry geometry_;
    int frames_ = 0;
    unsigned next_id_ = 1;
    Lighting lighting_;
};

}  // namespace pf::render
