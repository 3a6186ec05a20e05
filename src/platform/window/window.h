// The game's one window with its GL context (SDL2 + epoxy). Sizes in pixels; main thread only.
// Owns the SDL window and context; create() returns nothing (with a message) when no GL can be
// had, and the caller then uses the null renderer.
#pragma once

#include <memory>
#include <string>

#include "platform/window/window_events.h"

struct SDL_Window;

namespace pf {

struct WindowDesc {
    std::string title = "Pathstrike";
    int width = 540, height = 960;  // portrait by default
    bool resizable = true;
    bool hidden = false;
    bool vsync = false;
    bool prefer_es = false;  // try GLES 3.0 before GL 3.3 core (PS_GLES=1 asks the same)
};

// Which GL the context speaks; shaders pick their dialect from it.
enum class GlFlavor { Desktop33, Es30 };

class Window {
public:
    // Opens the window with a GL 3.3 core context, or GLES 3.0 when core is refused; with
    // `prefer_es` or PS_GLES=1 in the environment, GLES 3.0 first and core when ES is refused.
    // With SDL_VIDEODRIVER=offscreen this works through EGL without a display. On failure
    // returns null and, when given, fills `error` with the reason.
    static std::unique_ptr<Window> create(const WindowDesc& desc, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every pending SDL event. Mouse and first touch become one pointer.
    void pump(WindowEvents& out);
    void swap();
    void make_current();

    int width() const { return width_; }  // drawable pixels
    int height() const { return height_; }
    float dpi() const { return dpi_; }  // 160 when the display does not say
    GlFlavor flavor() const { return flavor_; }
    const std::string& gl_version() const { return gl_version_; }
    // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& video_driver() const { return video_driver_; }
    // What was granted, e.g. "OpenGL ES 3.0" or "OpenGL 4.5 core".
    const std::string& context_name() const { return context_name_; }
    SDL_Window* sdl_window() const { return window_; }
    void* gl_context() const { return context_; }

    // True when PS_GLES is set to anything but "" or "0".
    static bool es_requested_by_environment();

    // Dots per inch of a display (SDL_GetDisplayDPI's diagonal value), or 160 without one.
    static float display_dpi(int display_index);

private:
    Window() = default;
    void refresh_size();
    glm::vec2 to_pixels(int x, int y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    float scale_x_ = 1, scale_y_ = 1;  // drawable pixels per window unit
    float dpi_ = 160;
    GlFlavor flavor_ = GlFlavor::Desktop33;
    std::string gl_version_;
    std::string video_driver_;
    std::string context_name_;
    bool pointer_down_ = false;
    glm::vec2 pointer_pos_{0};
    long long finger_ = -1;  // the finger that drives the pointer, -1 when none
    bool owns_video_ = false;
};

}  // namespace pf
