/*
 * Opens an SDL window with an OpenGL context, desktop 3.3 core or ES 3.0, and turns SDL events
 * into one pointer stream with its origin at the bottom left. create tries the preferred context
 * kind, then the other, and hands back a Window that owns the window, the context and a hold on
 * SDL's video subsystem. refresh_size keeps the drawable size and the scale that to_pixels relies
 * on, and pump calls it again when the window changes size. Mouse and finger share one pressed
 * state, which lasts from one pump to the next.
 */
#include "platform/window/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/log/log.h"

namespace pf {

namespace {

// Used when SDL has no density for the display or reports an unusable one.
constexpr float kFallbackDpi = 160.0f;

// Tries one context kind on a fresh window; fills window/context on success.
bool try_open(const WindowDesc& desc, bool es, SDL_Window*& window, SDL_GLContext& context,
              std::string& why) {
    // GL attributes are global to SDL and outlast a failed try, so each try starts from the
    // defaults. They must be set before the window is created, since its pixel format depends on
    // them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.hidden) flags |= SDL_WINDOW_HIDDEN;
    window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              desc.width, desc.height, flags);
    if (!window) {
        why = SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    // The error text is copied before the window is destroyed, as that call could replace it.
    // Clearing the pointer leaves nothing behind for the next try.
    if (!context) {
        why = SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

// "OpenGL ES 3.0" or "OpenGL 4.5 core" from what epoxy reads off the current context.
std::string describe_context(GlFlavor flavor) {
    // epoxy packs the version as ten times major plus minor, so 45 becomes "4.5".
    const int v = epoxy_gl_version();
    const std::string number = std::to_string(v / 10) + "." + std::to_string(v % 10);
    return flavor == GlFlavor::Es30 ? "OpenGL ES " + number : "OpenGL " + number + " core";
}

}  // namespace

// Unset, empty and exactly "0" mean no; any other value means yes, even "false".
bool Window::es_requested_by_environment() {
    const char* v = std::getenv("PS_GLES");
    return v && *v && std::strcmp(v, "0") != 0;
}

float Window::display_dpi(int display_index) {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(display_index, &ddpi, &hdpi, &vdpi) != 0) return kFallbackDpi;
    // Written as a negated comparison so that NaN fails it too; isfinite then catches infinity.
    if (!(ddpi > 1.0f) || !std::isfinite(ddpi)) return kFallbackDpi;
    return ddpi;
}

// Returns null on failure, with the reason logged and also stored in error when that is not null.
// On success the new context is current on the calling thread.
std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        std::string text = "window: no GL window (" + why + "); rendering is switched off";
        pf::log_warning(text);
        if (error) *error = text;
        return nullptr;
    };
    if (desc.width <= 0 || desc.height <= 0) return fail("the size must be positive");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(SDL_GetError());
    // The mouse and the finger are one pointer: keep SDL from inventing one from the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string why_core, why_es;
    const bool es_first = desc.prefer_es || es_requested_by_environment();
    bool es = es_first;
    // Each reason lands in the string for the kind that was tried, so when both fail the message
    // can name both, whichever came first.
    if (!try_open(desc, es, window, context, es ? why_es : why_core)) {
        es = !es;
        if (!try_open(desc, es, window, context, es ? why_es : why_core)) {
            // No Window exists yet to release the subsystem in its destructor, so it is released
            // by hand.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return fail("GL 3.3 core: " + why_core + "; GLES 3.0: " + why_es);
        }
    }

    // From here on w owns everything, so a later failure only has to return and the destructor
    // cleans up.
    std::unique_ptr<Window> w(new Window());
    w->owns_video_ = true;
    w->window_ = window;
    w->context_ = context;
    SDL_GL_MakeCurrent(window, context);
    // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent; the
    // epoxy and glGetString calls below need a current context as well.
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    // A desktop context may still come back as ES (and the other way) on some drivers.
    w->flavor_ = epoxy_is_desktop_gl() ? GlFlavor::Desktop33 : GlFlavor::Es30;
    // Checked only when desktop GL was both asked for and received. A version of 32 is refused
    // here, without a second try at ES.
    if (!es && w->flavor_ == GlFlavor::Desktop33 && epoxy_gl_version() < 33)
        return fail("the driver gives GL " + std::to_string(epoxy_gl_version()) + ", 3.3 needed");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->gl_version_ = version ? version : "?";
    const char* driver = SDL_GetCurrentVideoDriver();
    w->video_driver_ = driver ? driver : "";
    w->context_name_ = describe_context(w->flavor_);
    int display = SDL_GetWindowDisplayIndex(window);
    // SDL returns a negative index on failure; display 0 is used then.
    w->dpi_ = display_dpi(display < 0 ? 0 : display);
    w->refresh_size();
    pf::log("window: " + w->context_name_ + " context (" + (renderer ? renderer : "?") + "), " +
            std::to_string(w->width_) + "x" + std::to_string(w->height_) + ", " + w->gl_version_ +
            (es_first ? ", ES asked first" : ""));
    return w;
}

// Undoes create in reverse order: the context goes before its window, and the video subsystem goes
// last.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (owns_video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Window size is in SDL's units and drawable size in pixels. A window 800 wide with a 1600 pixel
// drawable gives a scale of 2.
void Window::refresh_size() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    // Without a usable drawable size the window size stands in for it, which makes the scale 1.
    if (width_ <= 0 || height_ <= 0) {
        width_ = ww;
        height_ = wh;
    }
    scale_x_ = ww > 0 ? float(width_) / float(ww) : 1.0f;
    scale_y_ = wh > 0 ? float(height_) / float(wh) : 1.0f;
}

// With a height of 1200 pixels and a scale of 2, row 0 maps to 1199 and row 599 to 1.
glm::vec2 Window::to_pixels(int x, int y) const {
    // SDL counts rows from the top; the game counts them from the bottom.
    return {float(x) * scale_x_, float(height_ - 1) - float(y) * scale_y_};
}

void Window::make_current() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

// Empties SDL's event queue into out, whose earlier content is discarded. Pointer events keep the
// order in which they arrived.
void Window::pump(WindowEvents& out) {
    out = WindowEvents{};
    // Remembers the position as well, because a release forced by focus loss has no coordinates of
    // its own.
    auto push = [&](WindowPointer::Kind kind, glm::vec2 p) {
        pointer_pos_ = p;
        out.pointer.push_back({kind, p});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    out.focus_lost = true;
                    // A press cannot outlive the focus: release it so nothing stays held.
                    if (pointer_down_) {
                        pointer_down_ = false;
                        // With the finger forgotten and the press cleared, the real release, if it
                        // still arrives, is ignored and no second Up is sent.
                        finger_ = -1;
                        push(WindowPointer::Kind::Up, pointer_pos_);
                    }
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    out.focus_gained = true;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                           e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    // SDL can send both events for one resize, so resized is set only if the pixel
                    // size really changed.
                    int ow = width_, oh = height_;
                    refresh_size();
                    if (ow != width_ || oh != height_) out.resized = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Mouse events that SDL makes up from touches are skipped here too, as the finger
                // cases below handle the touch itself.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                if (!pointer_down_) {
                    pointer_down_ = true;
                    push(WindowPointer::Kind::Down, to_pixels(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                // While a finger holds the press, releasing the mouse button must not end it.
                if (pointer_down_ && finger_ < 0) {
                    pointer_down_ = false;
                    push(WindowPointer::Kind::Up, to_pixels(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // Moves are reported with no button held too, but not while a finger has the
                // pointer.
                if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
                push(WindowPointer::Kind::Move, to_pixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger coordinates run from 0 to 1 across the window with y downwards, so they
                // are scaled by the pixel size directly: y 0.25 at height 800 gives 600.
                glm::vec2 p{e.tfinger.x * float(width_), (1.0f - e.tfinger.y) * float(height_)};
                long long id = static_cast<long long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    // A press held by the mouse also blocks the finger; its later motion and
                    // release are then dropped because its id was never stored.
                    if (pointer_down_) break;  // only the first finger counts
                    finger_ = id;
                    pointer_down_ = true;
                    push(WindowPointer::Kind::Down, p);
                } else if (id != finger_) {
                    break;
                } else if (e.type == SDL_FINGERMOTION) {
                    push(WindowPointer::Kind::Move, p);
                } else {
                    finger_ = -1;
                    pointer_down_ = false;
                    push(WindowPointer::Kind::Up, p);
                }
                break;
            }
            default:
                break;
        }
    }
    // This is the state after the last event: a quick tap within one call leaves pointer_down
    // false, yet its Down and Up are both in the list.
    out.pointer_down = pointer_down_;
    out.pointer_position = pointer_pos_;
    out.width = width_;
    out.height = height_;
}

}  // namespace pf
