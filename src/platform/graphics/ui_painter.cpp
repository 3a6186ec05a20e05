/*
 * Paints the interface's draw list with 2D quads and triangles. paint() walks the items in list
 * order and sends each to text() or image(). Sprites load on first use and stay; rendered texts
 * are cached by content and style and dropped after a time without use, measured in calls to
 * paint().
 */
#include "platform/graphics/ui_painter.h"

#include <algorithm>
#include <cmath>

#include <stb/stb_image.h>

#include "platform/files/packaged_files.h"
#include "platform/log/log.h"
#include "platform/render/text_rasterizer.h"
#include "platform/render/texture.h"

namespace pf {

UiPainter::UiPainter(render::Renderer& r) : renderer_(r), text_(std::make_unique<render::TextRasterizer>()) {}
UiPainter::~UiPainter() = default;

unsigned UiPainter::sprite(const std::string& name) {
    if (name.empty()) return 0;
    auto it = sprites_.find(name);
    // A failed load is remembered as null, so it warns once and the file is not read again on each
    // frame.
    if (it != sprites_.end()) return it->second ? it->second->id() : 0;
    std::shared_ptr<render::Texture> tex;
    std::string error;
    auto bytes = PackagedFiles::shared().read_bytes("sprites/" + name + ".png", &error);
    if (!bytes) {
        log_warning("sprite \"" + name + "\": " + error);
    } else {
        int w = 0, h = 0, n = 0;
        // The setting is global to the image library, so it is set again before each load.
        stbi_set_flip_vertically_on_load(0);  // textures take rows from the top
        // The 4 asks for RGBA pixels whatever the file holds; n receives the file's own channel
        // count.
        unsigned char* px = stbi_load_from_memory(bytes->data(), int(bytes->size()), &w, &h, &n, 4);
        if (!px) {
            log_warning("sprite \"" + name + "\" is not a readable PNG");
        } else {
            tex = renderer_.create_texture(w, h, px);
            stbi_image_free(px);
        }
    }
    sprites_[name] = tex;
    return tex ? tex->id() : 0;
}

void UiPainter::image(const ui::UiDrawItem& item) {
    const unsigned tex = item.kind == ui::UiDrawItem::Kind::RawImage ? item.texture : sprite(item.sprite);
    // The rectangle is a corner and a size, while uv below is used as two corners. Index axis
    // therefore picks a start in both, but 2 + axis is a length in one and an end in the other.
    glm::vec4 rect(item.rect.min, item.rect.size);
    glm::vec4 uv(0, 0, 1, 1);
    if (!item.filled || item.fill_amount >= 1.0f) {
        render::Quad2D q;
        q.rect = rect;
        q.color = item.color;
        q.texture = tex;
        q.uv = uv;
        renderer_.draw_quad(q);
        return;
    }
    const float a = item.fill_amount;
    using ui::FillMethod;
    if (item.fill_method == FillMethod::Horizontal || item.fill_method == FillMethod::Vertical) {
        const int axis = item.fill_method == FillMethod::Horizontal ? 0 : 1;
        const bool from_far = item.fill_origin == 1;
        const float full = rect[2 + axis];
        // Crops the picture rather than squeezing it. At width 200 and amount 0.25, the near side
        // gives width 50 with u from 0 to 0.25; the far side moves x by 150 and takes u from 0.75
        // to 1.
        if (from_far) {
            rect[axis] += full * (1 - a);
            uv[axis] = 1 - a;
        } else {
            uv[2 + axis] = a;
        }
        rect[2 + axis] = full * a;
        render::Quad2D q;
        q.rect = rect;
        q.color = item.color;
        q.texture = tex;
        q.uv = uv;
        renderer_.draw_quad(q);
        return;
    }
    // Radial: a fan from the centre, from the origin side, clockwise unless told otherwise.
    const glm::vec2 c = item.rect.center();
    const glm::vec2 half = item.rect.size * 0.5f;
    const float start_deg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float span = item.fill_method == FillMethod::Radial90 ? 90.0f
                       : item.fill_method == FillMethod::Radial180 ? 180.0f : 360.0f;
    const float start = glm::radians(start_deg[std::clamp(item.fill_origin, 0, 3)]);
    // Angles grow anticlockwise with y upward, so clockwise is negative. A full-circle fill of
    // 0.25 from the top runs from 90 to 0 degrees, the upper right quarter.
    const float sweep = glm::radians(span * a) * (item.fill_clockwise ? -1.0f : 1.0f);
    // The triangle count follows the amount: 0.25 gives 12, and small amounts still get 2.
    const int steps = std::max(2, int(48 * a));
    // Stretches a unit direction until it meets the rectangle's border, by dividing by the larger
    // of its two ratios to the half size. For half size (100, 50) at 45 degrees the vertical ratio
    // wins and the offset is (50, 50), on the top edge. The small floor avoids dividing by zero on
    // a flat rectangle.
    auto edge = [&](float ang) {
        glm::vec2 d(std::cos(ang), std::sin(ang));
        const float m = std::max(std::abs(d.x) / std::max(half.x, 1e-3f), std::abs(d.y) / std::max(half.y, 1e-3f));
        return c + d / m;
    };
    std::vector<render::Vertex2D> v;
    for (int i = 0; i < steps; ++i) {
        const glm::vec2 p0 = edge(start + sweep * float(i) / float(steps));
        const glm::vec2 p1 = edge(start + sweep * float(i + 1) / float(steps));
        for (glm::vec2 p : {c, p0, p1}) {
            render::Vertex2D vx;
            vx.position = p;
            // Texture coordinates follow from the place in the rectangle, so the fan uncovers the
            // picture without distorting it.
            vx.uv = (p - item.rect.min) / glm::max(item.rect.size, glm::vec2(1e-3f));
            vx.color = item.color;
            v.push_back(vx);
        }
    }
    renderer_.draw_triangles(v, tex);
}

// Lays the runs side by side on one line. The first pass renders or finds each piece and adds up
// the widths; only then can the second pass align the whole line.
void UiPainter::text(const ui::UiDrawItem& item) {
    if (!text_->ok()) return;
    struct Piece {
        CachedText* t;
    };
    std::vector<Piece> pieces;
    int total_w = 0, max_h = 0;
    for (const auto& run : item.runs) {
        if (run.text.empty() || run.size <= 0) continue;
        char key_buf[64];
        // Colour belongs in the key because it is rendered into the texture; the quads below are
        // drawn white to leave it unchanged.
        std::snprintf(key_buf, sizeof key_buf, "|%d|%d|%.3f,%.3f,%.3f,%.3f", run.size, run.bold ? 1 : 0,
                      run.color.r, run.color.g, run.color.b, run.color.a);
        const std::string key = run.text + key_buf;
        auto& cached = texts_[key];
        if (!cached.texture) {
            render::Image img = text_->render(run.text, run.size, run.bold, run.color);
            if (img.width <= 0 || img.height <= 0) continue;
            cached.texture = renderer_.create_texture(img);
            cached.width = img.width;
            cached.height = img.height;
        }
        cached.last_used = frame_;
        // Pointers into the cache stay valid while further runs are added, and paint() erases
        // entries only after its items are drawn.
        pieces.push_back({&cached});
        total_w += cached.width;
        max_h = std::max(max_h, cached.height);
    }
    if (pieces.empty()) return;
    // The value counts through a grid of three columns by rows: 5 gives column 2, row 1, the
    // middle right.
    const int align = int(item.alignment);
    const int col = align % 3, row = align / 3;  // row 0 upper, 1 middle, 2 lower
    float x = col == 0 ? item.rect.min.x : col == 1 ? item.rect.center().x - total_w * 0.5f : item.rect.max().x - total_w;
    const float y = row == 0 ? item.rect.max().y - max_h : row == 1 ? item.rect.center().y - max_h * 0.5f : item.rect.min.y;
    for (auto& p : pieces) {
        render::Quad2D q;
        // Whole pixel positions keep the glyphs sharp. A lower piece is centred in the line:
        // height 20 in a line of 30 is raised by 5.
        q.rect = {std::floor(x), std::floor(y + (max_h - p.t->height) * 0.5f), float(p.t->width), float(p.t->height)};
        q.texture = p.t->texture->id();
        q.color = glm::vec4(1, 1, 1, 1);
        renderer_.draw_quad(q);
        x += float(p.t->width);
    }
}

// Every 120th call ends by dropping texts not drawn for more than 240 calls. One last drawn in
// call 100 outlives the sweep at 240, being 140 old, and goes at 360.
void UiPainter::paint(const std::vector<ui::UiDrawItem>& items, const std::map<std::string, unsigned>& named) {
    ++frame_;
    for (const auto& item : items) {
        if (item.kind == ui::UiDrawItem::Kind::Text) {
            text(item);
        } else if (item.kind == ui::UiDrawItem::Kind::RawImage && item.texture == 0 && !item.texture_name.empty()) {
            // The list is const, so the texture id is filled in on a copy. A name no camera
            // supplied this frame gives 0.
            ui::UiDrawItem copy = item;
            auto it = named.find(item.texture_name);
            copy.texture = it == named.end() ? 0 : it->second;
            image(copy);
        } else {
            image(item);
        }
    }
    // Texts not drawn for a while give their textures back.
    if (frame_ % 120 == 0)
        std::erase_if(texts_, [this](auto& kv) { return frame_ - kv.second.last_used > 240; });
}

}  // namespace pf
