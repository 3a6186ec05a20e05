// Turns a line of UTF-8 text into an RGBA image with SDL2_ttf and the DejaVu fonts (sizes in
// pixels). Keeps the opened fonts. Main thread.
#pragma once

#include <map>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "platform/render/image.h"

typedef struct _TTF_Font TTF_Font;

namespace pf::render {

struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class TextRasterizer {
public:
    explicit TextRasterizer(FontFiles files = {});
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // False (with a message in the log) when the font library or a font cannot be opened.
    bool ok() const { return ok_; }

    // The text in `color` on a transparent background, rows from the top. Empty text or a
    // font that cannot be opened gives an empty image.
    Image render(const std::string& utf8, int pixel_size, bool bold = false,
                 const glm::vec4& color = glm::vec4(1));
    // Width and height in pixels the text would take.
    glm::ivec2 measure(const std::string& utf8, int pixel_size, bool bold = false);
    int line_height(int pixel_size, bool bold = false);

private:
    TTF_Font* font(int pixel_size, bool bold);

    FontFiles files_;
    bool ok_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};

}  // namespace pf::render
