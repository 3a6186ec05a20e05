/*
 * Carries out one run of the game from parsed options. It sets up the content reader, save store,
 * window or null renderer, engine and systems, loads the start scene and picks one input source.
 * Then one of three loops drives the engine: the windowed one with measured frame times, or a
 * headless one that steps through either the autoplayer's levels or a frame or seconds budget.
 * Afterwards the final state is hashed, dumped if asked for, and the store saved. The exit code is
 * 0 when done, 1 on failure and 2 for a bad path option or scene name.
 */
#include "app/game_runtime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/autoplay.h"
#include "app/data_folder.h"
#include "app/engine_systems.h"
#include "app/path_checks.h"
#include "app/resident_memory.h"
#include "app/state_dump.h"
#include "app/window_input.h"
#include "flow/level_spawner.h"
#include "framework/level_manager.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_engine_system.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/files/packaged_files.h"
#include "platform/graphics/graphics_system.h"
#include "platform/haptics/haptics_system.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/log/log.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/services/services.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/ui/ui_system.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

// Defined here so that the header pulls in no platform types. What run() makes stays in it after
// run() returns, until the destructor.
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

// Systems refer to the engine and the renderer, so they go before both, and the renderer goes
// before the window it was made for. After an early return from run() some of these are still
// null, and resetting them does nothing.
GameRuntime::~GameRuntime() {
    p_->systems.reset();  // the world's objects, then the systems
    p_->engine.reset();
    p_->renderer.reset();
    p_->window.reset();
    // PlayerPrefs was given a plain pointer to the store, which is freed with p_ after this body,
    // so it is detached first.
    pf::PlayerPrefs::use(nullptr);
    pf::services::stop_services();
}

namespace {

// Finds a build index from a scene's path, its bare name or a number; -1 when nothing fits, 0 for
// an empty name. Names are tried before numbers, so a scene file called 3.json wins over build
// index 3.
int scene_index(pf::SceneManager& scenes, const std::string& name) {
    if (name.empty()) return 0;
    for (int i = 0; i < scenes.scene_count(); ++i) {
        const std::string& p = scenes.scene_path(i);
        if (p == name || p == "scenes/" + name + ".json" || fs::path(p).stem() == name) return i;
    }
    char* end = nullptr;
    long v = std::strtol(name.c_str(), &end, 10);
    // The whole text must be a number in range: with four scenes "3" gives 3, while "4", "-1" and
    // "3x" give -1.
    if (!name.empty() && *end == 0 && v >= 0 && v < scenes.scene_count()) return int(v);
    return -1;
}

// A window a person can see: not SDL's invisible drivers, unless asked for by name (tests run
// the window loop offscreen on purpose).
bool on_a_display(const pf::Window& window) {
    const std::string& driver = window.video_driver();
    if (driver != "offscreen" && driver != "dummy") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && driver == asked;
}

std::string scene_names(pf::SceneManager& scenes) {
    std::string names;
    for (int i = 0; i < scenes.scene_count(); ++i)
        names += (i ? ", " : "") + fs::path(scenes.scene_path(i)).stem().string();
    return names;
}

// Watches the scene loads of a run: the one-line problem when the scene that just loaded, or the
// level its spawner should have made, did not load.
class LoadWatch {
public:
    explicit LoadWatch(pf::Engine& engine)
        : engine_(engine), loads_(engine.scenes().loads_completed()) {}
    // Made to be called every frame: it returns an empty string until the engine's load count
    // moves, then looks at the scene once. Several loads between two calls are looked at as one,
    // in the state the latest left.
    std::string check() {
        pf::SceneManager& scenes = engine_.scenes();
        if (scenes.loads_completed() == loads_) return {};
        loads_ = scenes.loads_completed();
        return problem_now();
    }
    // Ignores the load count, so run() can also ask about the very first scene. The scene's own
    // errors come first; after that, a spawner without a spawned level counts as a failed load.
    std::string problem_now() {
        pf::SceneManager& scenes = engine_.scenes();
        if (!scenes.last_errors().empty())
            return "the scene " + scenes.active_scene_name() + " did not load (" +
                   std::to_string(scenes.last_errors().size()) + " error(s) above)";
        for (LevelSpawner* spawner : engine_.world().find_objects_of_type<LevelSpawner>(true))
            if (!spawner->SpawnedLevel.get())
                return "level " + std::to_string(Tarsel::LevelManager::OverallLevel()) +
                       " of scene " + scenes.active_scene_name() +
                       " did not load (see the errors above)";
        return {};
    }

private:
    pf::Engine& engine_;
    // The load count already dealt with; it starts at the engine's current count, so earlier loads
    // are not reported.
    int loads_;
};

// The autoplay's progress: prints each level's line as it ends and says when the requested
// levels are done (the screen after the last one has been left).
class AutoplayProgress {
public:
    AutoplayProgress(Autoplay& autoplay, int levels) : autoplay_(autoplay), levels_(levels) {}
    // Called once per frame; true ends the run. After the last requested result it still waits for
    // a scene load: if that result is seen at load count 7, it returns false until the count is no
    // longer 7.
    bool step() {
        const auto& results = autoplay_.results();
        for (; printed_ < results.size() && printed_ < size_t(levels_); ++printed_) {
            std::printf("%s\n", Autoplay::line_of(results[printed_]).c_str());
            std::fflush(stdout);
            // printed_ is still the index here, so 49 is the fiftieth level. Shorter runs leave
            // the baseline at 0, and finish() then prints no memory line.
            if (printed_ + 1 == 50) rss_at_50_ = resident_bytes();
        }
        if (printed_ < size_t(levels_)) return false;
        // Taken once, on the first step with all results in; -1 marks it as not yet taken.
        if (loads_at_last_ < 0) loads_at_last_ = autoplay_.scene_loads();
        return autoplay_.scene_loads() != loads_at_last_;
    }
    // Prints the summary; the levels won.
    int finish() {
        // Results beyond levels_ are left out, and levels without an outcome are listed and count
        // as not won.
        int won = 0;
        for (size_t i = 0; i < printed_; ++i) won += autoplay_.results()[i].won ? 1 : 0;
        for (size_t i = printed_; i < size_t(levels_); ++i)
            std::printf("level %zu not finished within the frame budget\n", i + 1);
        // The change is relative to level 50: 200 MB then and 210 MB now print as +5.0 %.
        if (rss_at_50_ > 0) {
            const uint64_t now = resident_bytes();
            std::printf("resident memory: %.1f MB at level 50, %.1f MB at the end (%+.1f %%)\n",
                        double(rss_at_50_) / 1048576.0, double(now) / 1048576.0,
                        100.0 * (double(now) - double(rss_at_50_)) / double(rss_at_50_));
        }
        if (autoplay_.coins_spent() != 0)
            std::printf("coins spent in the shops: %d\n", autoplay_.coins_spent());
        std::printf("levels won: %d of %d\n", won, levels_);
        return won;
    }
    size_t printed() const { return printed_; }

private:
    Autoplay& autoplay_;
    int levels_;
    size_t printed_ = 0;
    int loads_at_last_ = -1;
    uint64_t rss_at_50_ = 0;
};

}  // namespace

int GameRuntime::run() {
    Parts& p = *p_;
    // Comes before the save folder, log and window are made, so a rejected path ends the run ahead
    // of them.
    if (std::string problem = check_option_paths(opt_); !problem.empty()) {
        std::fprintf(stderr, "pathstrike: %s\n", problem.c_str());
        return 2;
    }
    const std::string data_dir = find_data_folder(opt_.data_dir);
    // The reader set below goes through this shared object, so the root has to be in place before
    // content is loaded.
    pf::PackagedFiles::shared().set_root(data_dir);
    pf::set_content_reader([](const std::string& path, std::string& err) {
        return pf::PackagedFiles::shared().read_text(path, &err);
    });

    // Progress store and log in the save folder.
    const std::string save_dir = opt_.save_dir.empty() ? default_save_folder() : opt_.save_dir;
    std::error_code ec;
    // The error_code form does not throw. If the folder cannot be made, opening the log file below
    // fails with a warning and the run goes on.
    fs::create_directories(save_dir, ec);
    if (!pf::log_open_file((fs::path(save_dir) / "pathstrike.log").string()))
        pf::log_warning("cannot write the log file in " + save_dir);
    p.store = pf::KeyValueStore::open(save_dir);
    // Has to precede the game code that follows, so that preferences are read from and written to
    // this run's store.
    pf::PlayerPrefs::use(p.store.get());
    Tarsel::LevelManager::EnsureLoaded();

    // A window when playing, or an invisible one when headless frames should be written.
    bool windowed = !opt_.headless;
    // windowed and p.window are separate facts: a headless run with screenshots has a hidden
    // window while windowed is false. Later code asks windowed for the kind of run and p.window
    // for whether there is something to draw on.
    if (windowed || !opt_.screenshot_dir.empty()) {
        pf::WindowDesc desc;
        desc.width = opt_.window_width;
        desc.height = opt_.window_height;
        desc.hidden = !windowed;
        desc.prefer_es = opt_.gles;
        std::string error;
        // The window's own lines go to the log file only; one line here says what came of it.
        pf::log_set_quiet(true);
        p.window = pf::Window::create(desc, &error);
        pf::log_set_quiet(false);
        if (p.window && windowed && !on_a_display(*p.window)) {
            error = "no display answers, SDL chose its " + p.window->video_driver() + " driver";
            // Dropping the window sends this case through the same fallback as a window that could
            // not be created.
            p.window.reset();
        }
        if (!p.window && windowed) {
            // No display to play on: the headless demo instead (or the headless autoplay).
            std::fprintf(stderr, "pathstrike: no window (%s); running the headless %s instead\n",
                         error.c_str(), opt_.autoplay ? "autoplay" : "demo");
            windowed = false;
            // Turns on the autoplayer with three levels, so the code below takes the headless
            // autoplay loop. A run that already had --autoplay keeps its own level count.
            if (!opt_.autoplay) make_demo(opt_, false);
        } else if (!p.window) {
            std::fprintf(stderr, "pathstrike: no window for the screenshots (%s)\n", error.c_str());
        } else if (windowed) {
            std::fprintf(stderr, "window: %s context, %dx%d, %s\n",
                         p.window->context_name().c_str(), p.window->width(), p.window->height(),
                         p.window->gl_version().c_str());
        }
    }
    if (p.window) {
        std::string error;
        pf::render::GlRendererOptions ro;
        ro.shader_folder = (fs::path(data_dir) / "shaders").string();
        p.renderer = pf::render::GlRenderer::create(ro, &error);
        if (!p.renderer) pf::log_warning("no GL rendering: " + error);
    }
    // EngineSystems takes a renderer by reference, so there must be one even without a window or
    // when GL setup failed.
    if (!p.renderer) p.renderer = std::make_unique<pf::render::NullRenderer>();
    if (p.window)
        pf::Input::set_screen(float(p.window->width()), float(p.window->height()), p.window->dpi());
    else
        pf::Input::set_screen(float(opt_.window_width), float(opt_.window_height), 160);

    pf::EngineOptions eo;
    // Follows windowed and not opt_.headless, which is still false when an --autoplay run has just
    // lost its window.
    eo.headless = !windowed;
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
    // p refers to the heap-held Parts, so the callback stays valid after run() returns, and the
    // destructor frees the engine before the store.
    engine.on_pause_or_quit.push_back([&p] { p.store->save(); });

    pf::services::ServicesOptions so;
    so.headless = !windowed;
    so.save_dir = save_dir;
    // A missing attribution key is a notice for those who look for it, not for every run.
    so.announce_missing_key = windowed || opt_.verbose;
    pf::services::start_services(so);

    // Needs the engine's world, and comes before the first scene load so that the systems are
    // registered when its objects appear.
    p.systems = std::make_unique<EngineSystems>(engine, *p.renderer);
    if (!opt_.screenshot_dir.empty()) p.systems->graphics->set_screenshots(opt_.screenshot_dir, opt_.screenshot_every);

    pf::LoadContext build_ctx("build.json");
    if (!engine.scenes().read_build_list(build_ctx)) {
        for (auto& e : build_ctx.errors()) pf::log_error(e.text());
        std::fprintf(stderr, "pathstrike: the build list in %s did not load\n", data_dir.c_str());
        return 1;
    }
    // Works on the build list read above. An unknown name is a command line error, hence exit code
    // 2.
    const int start = scene_index(engine.scenes(), opt_.scene);
    if (start < 0) {
        std::fprintf(stderr,
                     "pathstrike: --scene: no scene named \"%s\"; the scenes are %s (or a build "
                     "index 0 to %d)\n",
                     opt_.scene.c_str(), scene_names(engine.scenes()).c_str(),
                     engine.scenes().scene_count() - 1);
        return 2;
    }
    LoadWatch watch(engine);
    if (!engine.scenes().load_now(start)) {
        std::fprintf(stderr, "pathstrike: %s\n", watch.problem_now().c_str());
        return 1;
    }
    // Uses up the first load, so that the loops report later ones only. Its result is dropped
    // because problem_now() gives the verdict whether or not the count moved.
    watch.check();
    if (std::string problem = watch.problem_now(); !problem.empty()) {
        std::fprintf(stderr, "pathstrike: %s\n", problem.c_str());
        return 1;
    }

    // Input: the autoplayer, the window's pointer, or a replay (optionally recorded again).
    pf::InputSource* source = nullptr;
    // The order of the branches decides: the autoplayer comes before the window's pointer, and a
    // replay file is read in the last branch. The owner of the chosen source stays in p, so the
    // plain pointer given to the engine remains valid through the loops.
    if (opt_.autoplay) {
        p.autoplay = std::make_unique<Autoplay>(engine);
        source = p.autoplay.get();
        if (p.window)
            p.window_input = std::make_unique<WindowInput>(*p.window);  // quit and focus only
    } else if (windowed) {
        p.window_input = std::make_unique<WindowInput>(*p.window);
        source = p.window_input.get();
    } else {
        p.script = std::make_unique<pf::ScriptedInput>();
        if (!opt_.replay_file.empty()) {
            std::ifstream in(opt_.replay_file);
            std::stringstream text;
            // Inserting an empty file sets the fail bit on text, not on in, so an empty replay
            // still reaches the parser; the test below catches a file that did not open.
            if (in) text << in.rdbuf();
            if (!in) {
                std::fprintf(stderr, "pathstrike: --replay: cannot read %s\n",
                             opt_.replay_file.c_str());
                return 1;
            }
            std::string error;
            auto parsed = pf::ScriptedInput::parse_replay(text.str(), error);
            if (!parsed) {
                std::fprintf(stderr, "pathstrike: --replay: %s: %s\n", opt_.replay_file.c_str(),
                             error.c_str());
                return 1;
            }
            *p.script = std::move(*parsed);
        }
        source = p.script.get();
    }
    if (!opt_.record_file.empty()) {
        // Wraps whichever source was chosen and takes its place, so the autoplayer, the window and
        // a replay can all be recorded.
        p.recorder = std::make_unique<pf::RecordingInput>(*source, opt_.record_file);
        if (!p.recorder->ok()) {
            std::fprintf(stderr, "pathstrike: --record: cannot write %s\n",
                         opt_.record_file.c_str());
            return 1;
        }
        source = p.recorder.get();
    }
    engine.set_input_source(source);

    int rc = 0;
    std::unique_ptr<AutoplayProgress> progress;
    // progress is set exactly when the autoplayer is on, and the loops below use it as that test.
    if (p.autoplay) progress = std::make_unique<AutoplayProgress>(*p.autoplay, opt_.levels);
    // Ends the run on a scene or level that did not load.
    auto load_failed = [&] {
        const std::string problem = watch.check();
        if (problem.empty()) return false;
        std::fprintf(stderr, "pathstrike: %s\n", problem.c_str());
        rc = 1;
        return true;
    };

    if (windowed) {
        // The window loop: real frame times, the target frame rate as a cap.
        auto last = std::chrono::steady_clock::now();
        bool paused = false;
        while (!engine.quit_requested()) {
            const auto now = std::chrono::steady_clock::now();
            // Measured from frame start to frame start, so the swap and the sleep of the previous
            // frame are included.
            const double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            if (p.autoplay) {
                // The autoplayer feeds the pointer; the window still reports quit and focus.
                std::vector<pf::PointerEvent> ignored;
                // The engine's input source is the autoplayer here, so without this poll last()
                // below would not change.
                p.window_input->poll(pf::Time::frame_count(), ignored);
            }
            engine.frame(dt);
            p.window->swap();
            if (progress && (progress->step() || load_failed())) break;
            const auto& ev = p.window_input->last();
            if (ev.quit) engine.request_quit();
            // The argument sets the flag and passes it on at once; the test of paused keeps
            // repeated focus events from pausing or resuming twice.
            if (ev.focus_lost && !paused) engine.application_pause(paused = true);
            if (ev.focus_gained && paused) engine.application_pause(paused = false);
            const int fps = pf::Time::target_frame_rate();
            // The rate is capped at 240, which also stands in for a rate of 0 or less. At 60 the
            // budget is about 16.7 ms, so a frame that took 10 ms sleeps 6.7 ms. The time spent
            // includes the swap, so waiting there shortens the sleep.
            const double budget = fps > 0 ? 1.0 / std::min(fps, 240) : 1.0 / 240;
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
            if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
        }
    } else if (progress) {
        // Plays until the requested number of levels has an outcome and the screen after the
        // last one has been left (the scene reloads), or the frame budget runs out.
        // One level that never ends stops the run too (after the frames of four game minutes
        // at full speed), saying what the autoplayer was waiting on, instead of eating the
        // budget of every level after it.
        const int64_t budget = opt_.frames.value_or(int64_t(opt_.levels) * 60 * 240);
        // Depends on the frame length: 0.25 s gives 960 frames per level, 1/60 s about 14400.
        const int64_t per_level = int64_t(std::ceil(240.0 / opt_.frame_time));
        int64_t level_frames = 0;
        size_t results_seen = 0;
        for (int64_t frames = 0; frames < budget && !engine.quit_requested(); ++frames) {
            engine.step();
            if (progress->step() || load_failed()) break;
            // A new result starts the count again for the next level. An explicit --frames is the
            // only frame limit when given, so the per-level stop is off then. A level stopped here
            // has no outcome, so finish() counts it as not won and the exit code becomes 1.
            if (p.autoplay->results().size() != results_seen) {
                results_seen = p.autoplay->results().size();
                level_frames = 0;
            } else if (++level_frames > per_level && !opt_.frames) {
                std::printf("autoplay: no outcome after %lld frames: %s\n",
                            static_cast<long long>(level_frames), p.autoplay->stuck_report().c_str());
                break;
            }
        }
    } else {
        // A frame count, or game seconds (slow motion stretches them; a run held at a time
        // scale near 0 still ends after twenty times the frames of the seconds at full speed).
        int64_t frames = opt_.frames.value_or(300);
        // Counted from the current game time, which need not be 0 after the scene load. With
        // --seconds 2 and 0.25 s frames the cap below is 8 * 20 + 60 = 220 frames, while the loop
        // normally stops at two game seconds.
        const double end = opt_.seconds ? pf::Time::time() + *opt_.seconds : 0.0;
        if (opt_.seconds) frames = int64_t(std::ceil(*opt_.seconds / opt_.frame_time)) * 20 + 60;
        for (int64_t f = 0; f < frames && !engine.quit_requested(); ++f) {
            // The small margin absorbs rounding in the summed frame times, which could leave the
            // clock a hair short of the end and cost an extra frame.
            if (opt_.seconds && pf::Time::time() + 1e-9 >= end) break;
            engine.step();
            if (load_failed()) break;
        }
    }
    if (progress) {
        const int won = progress->finish();
        autoplay_won_ = won;
        autoplay_played_ = int(progress->printed());
        // A lost level and one without an outcome both fail the run.
        if (won < opt_.levels) rc = 1;
    }
    engine.quit();

    auto state = dump_state(engine);
    // Taken before the "hash" key is added below, so the number is the same with or without
    // --dump-state.
    const uint64_t hash = state_hash(state);
    if (!opt_.dump_state_file.empty()) {
        std::ofstream out(opt_.dump_state_file);
        state["hash"] = hash;
        out << state.dump(2) << "\n";
        // Flushed before the test, because a write error can stay hidden while the text is still
        // buffered.
        out.flush();
        if (!out) {
            std::fprintf(stderr, "pathstrike: --dump-state: cannot write %s\n",
                         opt_.dump_state_file.c_str());
            rc = 1;
        }
    }
    if (!windowed) {
        std::printf("headless: %lld frames, %.2f game seconds, scene %s, state hash %016llx",
                    (long long)pf::Time::frame_count(), pf::Time::time(),
                    engine.scenes().active_scene_name().c_str(), (unsigned long long)hash);
        if (!opt_.screenshot_dir.empty()) std::printf(", %d screenshots", p.systems->graphics->screenshots_written());
        std::printf("\n");
    }
    // Saves once more after quitting, so changes made up to here are kept.
    p.store->save();
    return rc;
}
