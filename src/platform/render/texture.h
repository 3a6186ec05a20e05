// A GPU texture made by a renderer (its id is what a raw image shows). Shared ownership: the
// GL object is released by the renderer after the last owner lets go. Main thread.
#pragma once

#include <functional>

namespace pf::render {

class Texture {
public:
    Texture(unsigned id, int width, int height, std::function<void(unsigned)> release)
        : id_(id), width_(width), height_(height), release_(std::move(release)) {}
    ~Texture() {
        if (release_) release_(id_);
    }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned id_;
    int width_, height_;
    std::function<void(unsigned)> release_;
};

}  // namespace pf::render
