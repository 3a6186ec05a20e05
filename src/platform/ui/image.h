// A sprite or a plain colour filling its rectangle, optionally cut by a fill amount
// (horizontal, vertical or radial). Widget; main thread only.
#pragma once

#include <string>

#include "platform/content/content_value.h"
#include "platform/ui/graphic.h"

namespace pf::ui {

// A sprite by name: the picture data/sprites/<name>.png. Content naming one that is missing or
// not a PNG is an error of the content, found before play.
struct SpriteName {
    std::string name;
    SpriteName() = default;
    SpriteName(std::string n) : name(std::move(n)) {}
    SpriteName(const char* n) : name(n) {}
    operator const std::string&() const { return name; }
    bool empty() const { return name.empty(); }
    bool operator==(const SpriteName& o) const { return name == o.name; }
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
public:
    SpriteName sprite;  // empty: plain colour
    ImageType type = ImageType::Simple;
    FillMethod fill_method = FillMethod::Radial360;
    int fill_origin = 0;        // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    float fill_amount = 1.0f;   // 0..1, used when type is Filled
    bool fill_clockwise = true;
    bool preserve_aspect = false;
};

// A texture by id (a camera's render texture) drawn in the rectangle.
class RawImage : public Graphic {
public:
    unsigned texture = 0;   // renderer texture id; 0 shows the colour only
    std::string texture_name;  // or a named render texture
};

}  // namespace pf::ui

namespace pf {
template <>
struct ContentValue<ui::SpriteName> {
    static void read(const nlohmann::json& v, ui::SpriteName& out, LoadContext& ctx);
    static nlohmann::json write(const ui::SpriteName& s) { return s.name; }
};
}  // namespace pf
