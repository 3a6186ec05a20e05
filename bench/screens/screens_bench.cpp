// The screens between the levels on the GL renderer at 720x1280 (offscreen EGL when there is no
// display): one frame of the level map with its page of icons and one of the open skin shop
// with a live portrait camera per skin, against one frame of the plain level behind them (the
// start screen of the same main scene) in the same run, and the time to open either screen
// (the state change or ShowShopScreen plus the first frame drawn) against the same reference.
// Every frame ends with glFinish, so the pixel work llvmpipe does on the CPU is counted.
// Rounds interleave the three screens; each figure is a median. Reads the source tree's data.
// With PS_BENCH_SHOTS=DIR it writes one PNG of each screen there (to see what was measured).
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/engine_systems.h"
#include "flow/level_icon.h"
#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "platform/content/content_files.h"
#include "platform/content/load_context.h"
#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/files/packaged_files.h"
#include "platform/graphics/camera_component.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/services.h"
#include "platform/store/player_prefs.h"
#include "platform/window/window.h"
#include "progression/shop_skin.h"
#include "progression/skin_shop_manager.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Tarsel::State;
using Tarsel::StateManager;

namespace {

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kRounds = 7;
constexpr int kFramesPerScreen = 40;
constexpr int kSettle = 20;

std::string data_folder() {
    const char* env = std::getenv("PS_SOURCE_DIR");
    const fs::path root = env && *env ? fs::path(env) : fs::path(PS_SOURCE_DIR);
    return (root / "data").string();
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Game {
    std::unique_ptr<pf::Window> window;
    std::unique_ptr<pf::render::GlRenderer> renderer;
    std::unique_ptr<pf::Engine> engine;
    std::unique_ptr<EngineSystems> systems;

    bool open(std::string& error) {
        pf::WindowDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        desc.hidden = true;
        window = pf::Window::create(desc, &error);
        if (!window) return false;
        pf::render::GlRendererOptions ro;
        ro.shader_folder = (fs::path(data_folder()) / "shaders").string();
        renderer = pf::render::GlRenderer::create(ro, &error);
        if (!renderer) return false;
        pf::EngineOptions eo;
        eo.headless = true;
        eo.seed = 5;
        eo.data_dir = data_folder();
        engine = std::make_unique<pf::Engine>(eo);
        pf::Input::set_screen(float(window->width()), float(window->height()), window->dpi());
        pf::services::ServicesOptions so;
        so.announce_missing_key = false;
        pf::services::start_services(so);
        systems = std::make_unique<EngineSystems>(*engine, *renderer);
        pf::LoadContext ctx("build.json");
        if (!engine->scenes().read_build_list(ctx)) {
            error = "the build list did not load";
            return false;
        }
        if (!engine->scenes().load_now(0)) {
            error = "the main scene did not load";
            return false;
        }
        frames(kSettle * 3);  // the opening transition and the map's tweens settle
        return true;
    }
    ~Game() {
        systems.reset();
        engine.reset();
        pf::services::stop_services();
    }
    // One frame drawn to the end; its wall time in ms.
    double frame() {
        const auto t0 = Clock::now();
        engine->step();
        glFinish();
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    double median_frame() {
        frames(kSettle);
        std::vector<double> t;
        for (int i = 0; i < kFramesPerScreen; ++i) t.push_back(frame());
        return median(t);
    }
};

void shot(Game& game, const char* name) {
    const char* dir = std::getenv("PS_BENCH_SHOTS");
    if (!dir || !*dir) return;
    game.frame();
    game.renderer->save_png((fs::path(dir) / name).string());
}

struct Figures {
    std::vector<double> level, map, shop, open_map, open_shop;
};

}  // namespace

int main() {
    pf::log_set_quiet(true);
    const std::string data = data_folder();
    pf::PackagedFiles::shared().set_root(data);
    pf::set_content_reader([](const std::string& path, std::string& err) {
        return pf::PackagedFiles::shared().read_text(path, &err);
    });
    // Overall level 12, past the tutorial: the shop is open, several skins are owned, the map
    // shows its second page; no loading screen over it.
    pf::PlayerPrefs::use(nullptr);
    pf::PlayerPrefs::set_int("TutorialLevel", 5);
    pf::PlayerPrefs::set_int("Level", 8);
    pf::PlayerPrefs::set_int("LoadingScreenShown", 1);
    for (int i = 0; i < 4; ++i) pf::PlayerPrefs::set_int("Skin_" + std::to_string(i), 1);
    Tarsel::LevelManager::EnsureLoaded();

    Game game;
    std::string error;
    if (!game.open(error)) {
        std::fprintf(stderr, "bench_screens: %s\n", error.c_str());
        return 1;
    }
    pf::World& world = game.engine->world();
    SkinShopManager* shop = SkinShopManager::instance;
    if (!shop) {
        std::fprintf(stderr, "bench_screens: the main scene has no skin shop\n");
        return 1;
    }
    const size_t icons = world.find_objects_of_type<LevelIcon>().size();

    Figures f;
    size_t portraits = 0, cameras_open = 0;
    for (int round = 0; round < kRounds; ++round) {
        StateManager::SetState(State::PreGame);
        f.level.push_back(game.median_frame());
        if (round == 0) shot(game, "level.png");

        auto t0 = Clock::now();
        StateManager::SetState(State::LevelMap);
        game.frame();
        f.open_map.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        f.map.push_back(game.median_frame());
        if (round == 0) shot(game, "map.png");

        t0 = Clock::now();
        shop->ShowShopScreen();
        game.frame();
        f.open_shop.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        f.shop.push_back(game.median_frame());
        if (round == 0) shot(game, "shop.png");
        portraits = world.find_objects_of_type<ShopSkin>().size();
        cameras_open = 0;
        for (pf::Camera* c : world.find_objects_of_type<pf::Camera>())
            if (c->is_active_and_enabled()) ++cameras_open;
        shop->CloseShopScreen();
        game.frames(kSettle);
    }

    const double level = median(f.level);
    auto row = [&](const char* what, const std::vector<double>& v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        std::printf("%-34s %8.2f ms (%.2f-%.2f)  %5.2fx the level frame\n", what, median(v), *lo,
                    *hi, median(v) / level);
    };
    std::printf(
        "GL %s, %dx%d; %zu level icons, %zu shop buttons, %zu cameras active in the "
        "shop; %d rounds of %d frames per screen\n",
        game.window->gl_version().c_str(), game.window->width(), game.window->height(), icons,
        portraits, cameras_open, kRounds, kFramesPerScreen);
    row("level frame (start screen)", f.level);
    row("level map frame", f.map);
    row("skin shop frame", f.shop);
    row("open the level map", f.open_map);
    row("open the skin shop", f.open_shop);
    return 0;
}
