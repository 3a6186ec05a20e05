/*
 * Reads sprite names from content, checking each named picture while loading, and registers the
 * fields of the drawn widgets. A bad sprite is reported through the load context instead of
 * stopping the read, so the name is kept either way.
 */
#include "platform/ui/image.h"

#include "platform/content/content_files.h"
#include "platform/content/type_registry.h"

namespace pf {

void ContentValue<ui::SpriteName>::read(const nlohmann::json& v, ui::SpriteName& out, LoadContext& ctx) {
    out = {};
    // Null and an empty name both leave the sprite empty without an error, which means a plain
    // colour.
    if (v.is_null()) return;
    std::string name;
    ContentValue<std::string>::read(v, name, ctx);
    if (name.empty()) return;
    out.name = name;
    std::string error;
    const std::string path = "sprites/" + name + ".png";
    // Only the eight signature bytes are compared; the picture is not decoded here.
    auto bytes = read_content_text(path, error);
    if (!bytes)
        ctx.error("missing sprite \"" + name + "\": " + error);
    else if (bytes->size() < 8 || bytes->compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        ctx.error("sprite \"" + name + "\" (" + path + ") is not a PNG image");
}

}  // namespace pf

namespace pf::ui {
namespace {
// These numbers must match the values given in the enum declarations.
const EnumRegistrar<ImageType> image_types({{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
const EnumRegistrar<FillMethod> fill_methods(
    {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
const ComponentRegistrar<Graphic> graphic_type("Graphic", [](TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycast_target);
});
const ComponentRegistrar<Image> image_type("Image", [](TypeBuilder<Image>& t) {
    t.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fill_method)
        .field("fillOrigin", &Image::fill_origin)
        .field("fillAmount", &Image::fill_amount)
        .field("fillClockwise", &Image::fill_clockwise)
        .field("preserveAspect", &Image::preserve_aspect);
});
// Content can set only the texture's name; the numeric id is not registered.
const ComponentRegistrar<RawImage> raw_image_type("RawImage", [](TypeBuilder<RawImage>& t) {
    t.base<Graphic>().field("texture", &RawImage::texture_name);
});
}  // namespace
}  // namespace pf::ui
