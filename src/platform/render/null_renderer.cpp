#include "platform/render/null_renderer.h"

#include "platform/log/log.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_effect.h"

namespace pf::render {

void NullRenderer::begin_frame(int, int) {
    stats_ = {};
    items_.clear();
    lines_ = effects_ = 0;
    ++frames_;
}

void NullRenderer::submit(const DrawItem& item) {
    if (!item.mesh || !item.material) return;
    items_.push_back(item);
    ++stats_.items_submitted;
}

void NullRenderer::submit(const LineRenderer& line) {
    if (line.enabled && line.position_count() >= 2) ++lines_;
}

void NullRenderer::submit(const ParticleEffect& effect) {
    if (!effect.particles().empty()) ++effects_;
}

void NullRenderer::render_camera(const Camera& camera) {
    ++stats_.cameras;
    for (const auto& it : items_) {
        if (it.layer < 32 && !((camera.culling_mask >> it.layer) & 1u)) continue;
        ++stats_.items_drawn;
        ++stats_.draw_calls;
    }
    stats_.draw_calls += lines_ + effects_;
}

void NullRenderer::draw_quad(const Quad2D&) {
    ++stats_.quads_2d;
    ++stats_.draw_calls;
}

void NullRenderer::draw_triangles(std::span<const Vertex2D> v, unsigned,
                                  const std::optional<PixelRect>&) {
    if (v.size() < 3) return;
    ++stats_.quads_2d;
    ++stats_.draw_calls;
}

std::shared_ptr<Texture> NullRenderer::create_texture(int width, int height, const std::uint8_t*,
                                                      bool) {
    return std::make_shared<Texture>(next_id_++, width, height, nullptr);
}

std::shared_ptr<RenderTexture> NullRenderer::create_render_texture(int width, int height) {
    return std::make_shared<RenderTexture>(0, next_id_++, 0, width, height, nullptr);
}

bool NullRenderer::read_pixels(int, int, int, int, Image&, const RenderTexture*) {
    return false;
}

bool NullRenderer::save_png(const std::string& path) {
    pf::log_warning("render: no screenshot " + path + ": nothing is rendered without a window");
    return false;
}

}  // namespace pf::render
