// A sprite or a plain colour filling its rectangle, optionally cut by a fill amount
// (horizontal, vertical or radial). Widget; main thread only.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace pf::ui {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image : public Graphic {
public:
    std::string sprite;  // sprite asset name (data/sprites/<name>.png); empty: plain colour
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
