// A colour texture with a depth buffer that a camera renders into; texture_id() is what a UI
// raw image shows. Made by a renderer; GL objects released after the last owner. Main thread.
#pragma once

#include <functional>

namespace pf::render {

class RenderTexture {
public:
    RenderTexture(unsigned framebuffer, unsigned color, unsigned depth, int width, int height,
                  std::function<void(RenderTexture&)> release)
        : framebuffer_(framebuffer),
          color_(color),
          depth_(depth),
          width_(width),
          height_(height),
          release_(std::move(release)) {}
    ~RenderTexture() {
        if (release_) release_(*this);
    }
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    unsigned framebuffer() const { return framebuffer_; }
    unsigned texture_id() const { return color_; }
    unsigned depth_buffer() const { return depth_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned framebuffer_, color_, depth_;
    int width_, height_;
    std::function<void(RenderTexture&)> release_;
};

}  // namespace pf::render
