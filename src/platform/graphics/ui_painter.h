// Paints the interface's draw list with the renderer's 2D calls: images (sprites from
// data/sprites, colours, fills), text (SDL2_ttf) and raw images. Owned by the GraphicsSystem;
// main thread only; caches textures between frames.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/ui/ui_draw_item.h"

namespace pf::render {
class TextRasterizer;
class Texture;
}  // namespace pf::render

namespace pf {

class UiPainter {
public:
    explicit UiPainter(render::Renderer& renderer);
    ~UiPainter();
    void paint(const std::vector<ui::UiDrawItem>& items,
               const std::map<std::string, unsigned>& named_textures);

private:
    void image(const ui::UiDrawItem& item);
    void text(const ui::UiDrawItem& item);
    unsigned sprite(const std::string& name);
    render::Renderer& renderer_;
    std::unique_ptr<render::TextRasterizer> text_;
    std::map<std::string, std::shared_ptr<render::Texture>> sprites_;
    struct CachedText {
        std::shared_ptr<render::Texture> texture;
        int width = 0, height = 0;
        int64_t last_used = 0;
    };
    std::map<std::string, CachedText> texts_;
    int64_t frame_ = 0;
};

}  // namespace pf
