#include "app/game_runtime.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/autoplay.h"
#include "app/data_folder.h"
#include "app/engine_systems.h"
#include "app/state_dump.h"
#include "app/window_input.h"
#include "framework/level_manager.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/files/packaged_files.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_engine_system.h"
#include "platform/haptics/haptics_system.h"
#include "platform/graphics/graphics_system.h"
#include "platform/navigation/navigation_system.h"
#include "platform/services/services.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/log/log.h"
#include "platform/physics/physics_system.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

struct GameRuntime::Parts {
    std::unique_ptr<pf::KeyValueStore> store;
    std::unique_ptr<pf::Window> window;
    std::unique_ptr<pf::render::Renderer> renderer;
    std::unique_ptr<pf::Engine> engine;
    std::unique_ptr<EngineSystems> systems;
    std::unique_ptr<WindowInput> window_input;
    std::unique_ptr<pf::ScriptedInput> script;
    std::unique_ptr<pf::RecordingInput> recorder;
    std::unique_ptr<Autoplay> autoplay;
};

GameRuntime::GameRuntime(AppOptions options) : opt_(std::move(options)), p_(std::make_unique<Parts>()) {}

GameRuntime::~GameRuntime() {
    p_->systems.reset();  // the world's objects, then the systems
    p_->engine.reset();
    p_->renderer.reset();
    p_->window.reset();
    pf::PlayerPrefs::use(nullptr);
    pf::services::stop_services();
}

namespace {

int scene_index(pf::SceneManager& scenes, const std::string& name) {
    if (name.empty()) return 0;
    for (int i = 0; i < scenes.scene_count(); ++i) {
        const std::string& p = scenes.scene_path(i);
        if (p == name || p == "scenes/" + name + ".json" || fs::path(p).stem() == name) return i;
    }
    char* end = nullptr;
    long v = std::strtol(name.c_str(), &end, 10);
    if (!name.empty() && *end == 0 && v >= 0 && v < scenes.scene_count()) return int(v);
    return -1;
}

}  // namespace

int GameRuntime::run() {
    Parts& p = *p_;
    const std::string data_dir = find_data_folder(opt_.data_dir);
    pf::PackagedFiles::shared().set_root(data_dir);
    pf::set_content_reader([](const std::string& path, std::string& err) {
        return pf::PackagedFiles::shared().read_text(path, &err);
    });

    // Progress store and log in the save folder.
    const std::string save_dir = opt_.save_dir.empty() ? default_save_folder() : opt_.save_dir;
    std::error_code ec;
    fs::create_directories(save_dir, ec);
    if (!pf::log_open_file((fs::path(save_dir) / "pathstrike.log").string()))
        pf::log_warning("cannot write the log file in " + save_dir);
    p.store = pf::KeyValueStore::open(save_dir);
    pf::PlayerPrefs::use(p.store.get());
    Tarsel::LevelManager::EnsureLoaded();

    // A window when playing, or an invisible one when headless frames should be written.
    const bool windowed = !opt_.headless && !opt_.demo;
    if (windowed || !opt_.screenshot_dir.empty()) {
        pf::WindowDesc desc;
        desc.width = opt_.window_width;
        desc.height = opt_.window_height;
        desc.hidden = !windowed;
        desc.prefer_es = opt_.gles;
        std::string error;
        p.window = pf::Window::create(desc, &error);
        if (!p.window) pf::log_warning("no window: " + error + "; running without one");
    }
    if (p.window) {
        std::string error;
        pf::render::GlRendererOptions ro;
        ro.shader_folder = (fs::path(data_dir) / "shaders").string();
        p.renderer = pf::render::GlRenderer::create(ro, &error);
        if (!p.renderer) pf::log_warning("no GL rendering: " + error);
    }
    if (!p.renderer) p.renderer = std::make_unique<pf::render::NullRenderer>();
    if (p.window)
        pf::Input::set_screen(float(p.window->width()), float(p.window->height()), p.window->dpi());
    else
        pf::Input::set_screen(float(opt_.window_width), float(opt_.window_height), 160);

    pf::EngineOptions eo;
    eo.headless = !windowed || !p.window;
    eo.seed = opt_.seed;
    eo.fixed_frame_time = opt_.frame_time;
    eo.data_dir = data_dir;
    p.engine = std::make_unique<pf::Engine>(eo);
    pf::Engine& engine = *p.engine;
    // The engine resets the screen on creation: say it again.
    if (p.window)
        pf::Input::set_screen(float(p.window->width()), float(p.window->height()), p.window->dpi());
    else
        pf::Input::set_screen(float(opt_.window_width), float(opt_.window_height), 160);
    engine.on_pause_or_quit.push_back([&p] { p.store->save(); });

    pf::services::ServicesOptions so;
    so.headless = !windowed || !p.window;
    so.save_dir = save_dir;
    pf::services::start_services(so);

    p.systems = std::make_unique<EngineSystems>(engine, *p.renderer);
    if (!opt_.screenshot_dir.empty()) p.systems->graphics->set_screenshots(opt_.screenshot_dir, opt_.screenshot_every);

    pf::LoadContext build_ctx("build.json");
    if (!engine.scenes().read_build_list(build_ctx)) {
        for (auto& e : build_ctx.errors()) pf::log_error(e.text());
        return 1;
    }
    const int start = scene_index(engine.scenes(), opt_.scene);
    if (start < 0) {
        pf::log_error("no scene named \"" + opt_.scene + "\" in build.json");
        return 2;
    }
    if (!engine.scenes().load_now(start)) return 1;

    // Input: the window's pointer, or a replay (optionally recorded again).
    pf::InputSource* source = nullptr;
    if (windowed && p.window) {
        p.window_input = std::make_unique<WindowInput>(*p.window);
        source = p.window_input.get();
    } else if (opt_.autoplay) {
        p.autoplay = std::make_unique<Autoplay>(engine);
        source = p.autoplay.get();
    } else {
        p.script = std::make_unique<pf::ScriptedInput>();
        if (!opt_.replay_file.empty()) {
            std::ifstream in(opt_.replay_file);
            if (!in) {
                pf::log_error("cannot read the replay file " + opt_.replay_file);
                return 2;
            }
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            auto parsed = pf::ScriptedInput::parse_replay(text.str(), error);
            if (!parsed) {
                pf::log_error(opt_.replay_file + ": " + error);
                return 2;
            }
            *p.script = std::move(*parsed);
        }
        source = p.script.get();
    }
    if (!opt_.record_file.empty()) {
        p.recorder = std::make_unique<pf::RecordingInput>(*source, opt_.record_file);
        if (!p.recorder->ok()) {
            pf::log_error("cannot write the record file " + opt_.record_file);
            return 2;
        }
        source = p.recorder.get();
    }
    engine.set_input_source(source);

    if (windowed && p.window) {
        // The window loop: real frame times, the target frame rate as a cap.
        auto last = std::chrono::steady_clock::now();
        bool paused = false;
        while (!engine.quit_requested()) {
            const auto now = std::chrono::steady_clock::now();
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            engine.frame(dt);
            p.window->swap();
            const auto& ev = p.window_input->last();
            if (ev.quit) engine.request_quit();
            if (ev.focus_lost && !paused) engine.application_pause(paused = true);
            if (ev.focus_gained && paused) engine.application_pause(paused = false);
            const int fps = pf::Time::target_frame_rate();
            const double budget = fps > 0 ? 1.0 / std::min(fps, 240) : 1.0 / 240;
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    } else if (p.autoplay) {
        // Plays until the requested number of levels has an outcome and the screen after the
        // last one has been left (the scene reloads), or the frame budget runs out.
        const int64_t budget = opt_.frames.value_or(int64_t(opt_.levels) * 60 * 240);
        int64_t frames = 0;
        size_t printed = 0;
        int loads_at_last = -1;
        while (frames < budget && !engine.quit_requested()) {
            engine.step();
            ++frames;
            const auto& results = p.autoplay->results();
            for (; printed < results.size() && printed < size_t(opt_.levels); ++printed) {
                std::printf("%s\n", Autoplay::line_of(results[printed]).c_str());
                std::fflush(stdout);
            }
            if (printed >= size_t(opt_.levels)) {
                if (loads_at_last < 0) loads_at_last = p.autoplay->scene_loads();
                if (p.autoplay->scene_loads() != loads_at_last) break;
            }
        }
        int won = 0;
        for (size_t i = 0; i < printed; ++i) won += p.autoplay->results()[i].won ? 1 : 0;
        for (size_t i = printed; i < size_t(opt_.levels); ++i)
            std::printf("level %zu not finished within the frame budget\n", i + 1);
        std::printf("levels won: %d of %d\n", won, opt_.levels);
        autoplay_won_ = won;
        autoplay_played_ = int(printed);
    } else {
        int64_t frames = opt_.frames.value_or(-1);
        if (!opt_.frames && !opt_.seconds) frames = opt_.demo ? 600 : 300;
        if (opt_.seconds)
            engine.run_seconds(*opt_.seconds);
        else
            engine.run_frames(frames);
    }
    engine.quit();

    auto state = dump_state(engine);
    const uint64_t hash = state_hash(state);
    if (!opt_.dump_state_file.empty()) {
        std::ofstream out(opt_.dump_state_file);
        state["hash"] = hash;
        out << state.dump(2) << "\n";
        if (!out) pf::log_error("cannot write the state file " + opt_.dump_state_file);
    }
    if (!windowed || !p.window) {
        std::printf("headless: %lld frames, %.2f game seconds, scene %s, state hash %016llx",
                    (long long)pf::Time::frame_count(), pf::Time::time(),
                    engine.scenes().active_scene_name().c_str(), (unsigned long long)hash);
        if (!opt_.screenshot_dir.empty()) std::printf(", %d screenshots", p.systems->graphics->screenshots_written());
        std::printf("\n");
    }
    p.store->save();
    return 0;
}
