/*
 * Flips RGBA8 pixel rows in memory and moves pictures to and from disk through the stb image
 * functions.
 */
#include "platform/render/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace pf::render {

// Swaps row y with row height - 1 - y through one spare row. With 5 rows, 0 and 4 then 1 and 3
// change places, and row 2 stays.
void Image::flip_rows() {
    const std::size_t row = std::size_t(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &rgba[std::size_t(y) * row];
        std::uint8_t* b = &rgba[std::size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool write_png(const std::string& path, const Image& image, std::string* error) {
    if (image.empty() || image.rgba.size() != std::size_t(image.width) * image.height * 4) {
        if (error) *error = "cannot write " + path + ": the image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool read_png(const std::string& path, Image& out, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The last argument makes stb deliver four channels whatever the file holds, which the size
    // computed below relies on. `out` is untouched until the load has succeeded, so a failed read
    // keeps its old picture.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = "cannot read image " + path + ": " + stbi_failure_reason();
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + std::size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace pf::render
