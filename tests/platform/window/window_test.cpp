/*
 * Opens real but hidden SDL windows and checks the GL context, the translation of SDL events into
 * pointer events, and the fallback when GL is unavailable. Input tests push synthetic events into
 * SDL's queue and read them back through the window's pump, which turns SDL's top-left origin into
 * a bottom-left one. Most tests need a machine that can create a GL context. The one without GL
 * runs only if SDL video has not yet been started in the process.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/window/window.h"

namespace {

// Returns null after recording the failure, so callers must assert on the result before using it.
std::unique_ptr<pf::Window> open_window(int w = 200, int h = 300) {
    pf::WindowDesc d;
    d.width = w;
    d.height = h;
    d.hidden = true;
    std::string error;
    auto win = pf::Window::create(d, &error);
    EXPECT_TRUE(win) << error;
    return win;
}

// Coordinates are SDL's own, with y growing downwards. The event structs share storage in a union,
// so only the member that matches the type is filled in.
void push_mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

}  // namespace

TEST(Window, OpensAGlContextWithAPortraitDefault) {
    pf::WindowDesc defaults;
    EXPECT_EQ(defaults.width, 540);
    EXPECT_EQ(defaults.height, 960);
    EXPECT_EQ(defaults.title, "Pathstrike");
    auto win = open_window();
    ASSERT_TRUE(win);
    EXPECT_EQ(win->width(), 200);
    EXPECT_EQ(win->height(), 300);
    EXPECT_GT(win->dpi(), 0);
    EXPECT_FALSE(win->gl_version().empty());
    // The renderer is made while the window is still alive, because it needs that window's GL
    // context.
    auto r = pf::render::make_renderer(true);
    EXPECT_FALSE(r->is_null());
}

TEST(Window, AskedForEsFirstItOpensEsAndTheLogNamesTheContext) {
    pf::LogCapture cap;
    pf::WindowDesc d;
    d.width = 64;
    d.height = 64;
    d.hidden = true;
    d.prefer_es = true;
    std::string error;
    auto win = pf::Window::create(d, &error);
    ASSERT_TRUE(win) << error;
    EXPECT_EQ(win->flavor(), pf::GlFlavor::Es30);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(win->context_name().rfind("OpenGL ES 3.", 0), 0u) << win->context_name();
    EXPECT_TRUE(cap.contains("window: " + win->context_name() + " context (")) << win->gl_version();
    EXPECT_FALSE(pf::render::make_renderer(true)->is_null());
}

TEST(Window, MouseIsOnePointerWithOriginBottomLeft) {
    auto win = open_window();
    ASSERT_TRUE(win);
    pf::WindowEvents ev;
    win->pump(ev);  // drain start-up events
    push_mouse(SDL_MOUSEBUTTONDOWN, 10, 0);
    push_mouse(SDL_MOUSEMOTION, 50, 299);
    push_mouse(SDL_MOUSEBUTTONDOWN, 60, 100);  // a second press while held changes nothing
    win->pump(ev);
    // Three events were pushed but two come out. Mouse rows are flipped as 299 - y, so row 0
    // becomes 299 and row 299 becomes 0.
    ASSERT_EQ(ev.pointer.size(), 2u);
    EXPECT_EQ(ev.pointer[0].kind, pf::WindowPointer::Kind::Down);
    EXPECT_EQ(ev.pointer[0].position, glm::vec2(10, 299));  // the top row
    EXPECT_EQ(ev.pointer[1].kind, pf::WindowPointer::Kind::Move);
    EXPECT_EQ(ev.pointer[1].position, glm::vec2(50, 0));  // the bottom row
    EXPECT_TRUE(ev.pointer_down);
    // Losing focus releases the pointer, so nothing stays held.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The event carries this window's id, as a real focus event would.
    focus.window.windowID = SDL_GetWindowID(win->sdl_window());
    SDL_PushEvent(&focus);
    win->pump(ev);
    EXPECT_TRUE(ev.focus_lost);
    // One entry, not three: each pump starts with a fresh list instead of adding to the last one.
    ASSERT_EQ(ev.pointer.size(), 1u);
    EXPECT_EQ(ev.pointer[0].kind, pf::WindowPointer::Kind::Up);
    EXPECT_FALSE(ev.pointer_down);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    win->pump(ev);
    EXPECT_TRUE(ev.quit);
}

TEST(Window, FingerDrivesTheSamePointer) {
    auto win = open_window();
    ASSERT_TRUE(win);
    pf::WindowEvents ev;
    win->pump(ev);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 3;
    // SDL reports fingers as fractions of the window, so 0.25 of 200 is x = 50.
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.0f;
    SDL_PushEvent(&f);
    // Copied before the release is filled in, so the second finger is also a press and differs
    // only in its id.
    SDL_Event other = f;  // a second finger is ignored
    other.tfinger.fingerId = 4;
    SDL_PushEvent(&other);
    f.type = SDL_FINGERUP;
    f.tfinger.y = 1.0f;
    SDL_PushEvent(&f);
    win->pump(ev);
    ASSERT_EQ(ev.pointer.size(), 2u);
    // Fractions are flipped over the full height: y = 0 gives 300 and y = 1 gives 0, where the
    // mouse's top row gives 299.
    EXPECT_EQ(ev.pointer[0].position, glm::vec2(50, 300));
    EXPECT_EQ(ev.pointer[1].kind, pf::WindowPointer::Kind::Up);
    EXPECT_EQ(ev.pointer[1].position, glm::vec2(50, 0));
}

TEST(Window, WithoutGlTheCallerGetsTheNullRenderer) {
    // SDL picks its video driver when video starts, so changing the variable afterwards would have
    // no effect.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process";
    // The dummy video driver has no GL at all.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // The value is copied because setenv may invalidate the pointer getenv returned. It is put
    // back before the expectations, so even a failure leaves the environment as it was.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    pf::LogCapture cap;
    std::string error;
    auto win = pf::Window::create({}, &error);
    if (old)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(win);
    EXPECT_NE(error.find("no GL window"), std::string::npos) << error;
    EXPECT_TRUE(cap.contains("rendering is switched off"));
    auto r = pf::render::make_renderer(win != nullptr);
    EXPECT_TRUE(r->is_null());
    // Even asked for GL without a context, the renderer falls back instead of crashing.
    EXPECT_TRUE(pf::render::make_renderer(true)->is_null());
}

TEST(Window, DpiFallsBackWhenTheDisplayDoesNotSay) {
    // Index 99 is meant to match no display, so the query fails and the default of 160 is
    // returned.
    EXPECT_EQ(pf::Window::display_dpi(99), 160.0f);
}
