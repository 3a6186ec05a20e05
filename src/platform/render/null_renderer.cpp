/*
 * Turns a frame's scene submissions into counts instead of pixels. begin_frame empties the lists
 * and stats, the submit overloads filter what arrives, and render_camera walks the kept lists
 * without consuming them, so several cameras can count the same scene. Lines and effects are kept
 * as pointers that render_camera follows, so they must outlive the frame's last camera.
 */
#include "platform/render/null_renderer.h"

#include "platform/log/log.h"
#include "platform/render/line_geometry.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_effect.h"
#include "platform/render/particle_geometry.h"

namespace pf::render {

namespace {

// Triangles of the item's submeshes (every submesh for -1).
int item_triangles(const DrawItem& it) {
    const int first = it.submesh < 0 ? 0 : it.submesh;
    const int last = it.submesh < 0 ? it.mesh->submesh_count() - 1 : it.submesh;
    int n = 0;
    // The second bound makes an index past the end count 0: with three submeshes, -1 runs 0 to 2,
    // 1 runs only 1, and 5 runs none.
    for (int s = first; s <= last && s < it.mesh->submesh_count(); ++s)
        n += int(it.mesh->drawn_index_count(s) / 3);
    return n;
}

}  // namespace

void NullRenderer::begin_frame(int, int) {
    stats_ = {};
    items_.clear();
    lines_ = effects_ = 0;
    drawn_lines_.clear();
    drawn_effects_.clear();
    ++frames_;
}

void NullRenderer::submit(const DrawItem& item) {
    // item_triangles follows the mesh pointer unchecked, so an item without one must stop here.
    if (!item.mesh || !item.material) return;
    items_.push_back(item);
    ++stats_.items_submitted;
}

void NullRenderer::submit(const LineRenderer& line) {
    if (line.enabled && line.position_count() >= 2) {
        ++lines_;
        // A line of zero width still counts as a draw call but adds no triangles.
        if (line.width > 0) drawn_lines_.push_back(&line);
    }
}

void NullRenderer::submit(const ParticleEffect& effect) {
    if (!effect.particles().empty()) {
        ++effects_;
        drawn_effects_.push_back(&effect);
    }
}

void NullRenderer::render_camera(const Camera& camera) {
    ++stats_.cameras;
    for (const auto& it : items_) {
        // Layers from 32 up have no mask bit and pass for any camera. With a mask of 5, layer 2
        // counts (5 >> 2 is 1) and layer 1 does not (5 >> 1 is 2, low bit 0).
        if (it.layer < 32 && !((camera.culling_mask >> it.layer) & 1u)) continue;
        ++stats_.items_drawn;
        ++stats_.draw_calls;
        stats_.triangles += item_triangles(it);
    }
    stats_.draw_calls += lines_ + effects_;
    // Lines and particles as the GL renderer builds them for this camera.
    const auto visible = [&](std::uint32_t layer) {
        return layer >= 32 || ((camera.culling_mask >> layer) & 1u);
    };
    // Rebuilt for each camera, since the geometry depends on its position and axes.
    geometry_.clear();
    for (const LineRenderer* line : drawn_lines_)
        if (visible(line->layer)) append_line_geometry(*line, camera.position, geometry_);
    const glm::vec3 right = camera.right(), up = camera.up();
    for (const ParticleEffect* fx : drawn_effects_)
        if (visible(fx->layer)) append_particle_geometry(*fx, right, up, geometry_);
    stats_.triangles += geometry_.triangle_count();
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
    // Ids start at 1 and share one counter with render textures, so 0 stays free for "no texture".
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
