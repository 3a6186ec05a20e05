// The forward renderer on OpenGL 3.3 core or OpenGL ES 3.0 (through epoxy), on the context that
// is current when it is made. Opaque items front to back, then transparent ones back to front
// with blending; equal material + mesh drawn as one instanced call. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/shader_source.h"

namespace pf::render {

struct GlRendererOptions {
    std::string shader_folder = ShaderLibrary::default_folder();
    // Off: one draw call per item with every state set again (the reference the bench compares).
    bool batching = true;
};

class GlRenderer final : public Renderer {
public:
    // Null, with the reason in the log and in `error`, when no GL 3.3 / ES 3.0 context is
    // current or the built-in shaders do not build.
    static std::unique_ptr<GlRenderer> create(GlRendererOptions options = {},
                                              std::string* error = nullptr);
    ~GlRenderer() override;

    bool is_null() const override { return false; }
    void begin_frame(int width, int height) override;
    void set_lighting(const Lighting& lighting) override { lighting_ = lighting; }
    void submit(const DrawItem& item) override;
    void submit(const LineRenderer& line) override;
    void submit(const ParticleEffect& effect) override;
    void render_camera(const Camera& camera) override;
    void draw_quad(const Quad2D& quad) override;
    void draw_triangles(std::span<const Vertex2D> vertices, unsigned texture,
                        const std::optional<PixelRect>& scissor) override;
    void end_frame() override;

    using Renderer::create_texture;
    std::shared_ptr<Texture> create_texture(int width, int height, const std::uint8_t* rgba,
                                            bool smooth) override;
    std::shared_ptr<RenderTexture> create_render_texture(int width, int height) override;
    bool read_pixels(int x, int y, int width, int height, Image& out,
                     const RenderTexture* from) override;
    bool save_png(const std::string& path) override;

    void set_batching(bool on) { options_.batching = on; }
    bool batching() const { return options_.batching; }
    ShaderLibrary& shaders() { return *library_; }
    // Looks the material's shader up so has_property answers for its uniforms.
    void bind_shader_source(Material& material);
    // Builds the material's shader variants now (the one for voxel vertices too, where the shader
    // has it); false (and the log) when one does not build.
    bool prepare(const Material& material) override;
    // Shader variants compiled so far (built, or tried and failed).
    std::size_t programs_built() const;

    struct Impl;

private:
    explicit GlRenderer(GlRendererOptions options);
    // The passes of render_camera, in order.
    bool begin_camera(const Camera& camera);
    void build_facing_items(const Camera& camera);
    void collect_entries(const Camera& camera, const glm::mat4& view, const glm::mat4& view_proj);
    void order_entries();
    void upload_instances();
    void draw_batches(const glm::mat4& view_proj);

    std::unique_ptr<Impl> impl_;
    GlRendererOptions options_;
    std::unique_ptr<ShaderLibrary> library_;
    Lighting lighting_;
};

// The GL renderer when a context is current and works, else the null one.
std::unique_ptr<Renderer> make_renderer(bool have_gl_context, GlRendererOptions options = {});

}  // namespace pf::render
