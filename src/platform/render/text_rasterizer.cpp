/*
 * Opens fonts on demand and draws or measures one piece of UTF-8 text with them. The constructor
 * starts the font library and opens both faces at size 16 as a check; render(), measure() and
 * line_height() then get their font through font(), which caches it by size and weight until the
 * destructor closes it.
 */
#include "platform/render/text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>

#include "platform/log/log.h"

namespace pf::render {

TextRasterizer::TextRasterizer(FontFiles files) : files_(std::move(files)) {
    if (TTF_Init() != 0) {
        pf::log_error(std::string("text: cannot start the font library: ") + TTF_GetError());
        return;
    }
    ok_ = font(16, false) != nullptr && font(16, true) != nullptr;
}

TextRasterizer::~TextRasterizer() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();  // balanced with our TTF_Init (it counts)
}

TTF_Font* TextRasterizer::font(int size, bool bold) {
    // The size is clamped before the key is made, so sizes 0 and 1 share one entry.
    size = std::clamp(size, 1, 512);
    auto key = std::make_pair(size, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string& path = bold ? files_.bold : files_.regular;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) pf::log_error("text: cannot open font " + path + ": " + TTF_GetError());
    // A failed open is cached as null too, so it is logged once for that size and weight and not
    // tried again.
    fonts_[key] = f;
    return f;
}

Image TextRasterizer::render(const std::string& utf8, int size, bool bold, const glm::vec4& color) {
    Image img;
    TTF_Font* f = utf8.empty() ? nullptr : font(size, bold);
    if (!f) return img;
    auto to8 = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // Drawn opaque here; the colour's alpha is applied to the finished pixels below.
    SDL_Color c{to8(color.r), to8(color.g), to8(color.b), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), c);
    if (!s) {
        pf::log_warning(std::string("text: cannot render text: ") + TTF_GetError());
        return img;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return img;
    img.width = rgba->w;
    img.height = rgba->h;
    img.rgba.resize(std::size_t(img.width) * img.height * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch can be larger than width * 4, while the image
    // is tightly packed.
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.rgba[std::size_t(y) * img.width * 4],
                    static_cast<const Uint8*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(img.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    // Scales the glyph coverage: 200 at colour alpha 0.5 (128) becomes 200 * 128 / 255 = 100.
    const Uint8 alpha = to8(color.a);
    if (alpha != 255)
        for (std::size_t i = 3; i < img.rgba.size(); i += 4)
            img.rgba[i] = Uint8(img.rgba[i] * alpha / 255);
    return img;
}

glm::ivec2 TextRasterizer::measure(const std::string& utf8, int size, bool bold) {
    TTF_Font* f = font(size, bold);
    int w = 0, h = 0;
    if (f && !utf8.empty()) TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
    return {w, h};
}

int TextRasterizer::line_height(int size, bool bold) {
    TTF_Font* f = font(size, bold);
    return f ? TTF_FontLineSkip(f) : 0;
}

}  // namespace pf::render
