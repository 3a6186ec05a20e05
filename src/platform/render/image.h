// An RGBA8 picture in memory, rows from the top. Plain value; reading and writing PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pf::render {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, top row first

    bool empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y) counted from the top left.
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(std::size_t(y) * width + x) * 4];
    }
    void flip_rows();
};

// Null message on success; otherwise why (naming the path).
bool write_png(const std::string& path, const Image& image, std::string* error = nullptr);
bool read_png(const std::string& path, Image& out, std::string* error = nullptr);

}  // namespace pf::render
