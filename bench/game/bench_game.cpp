// One headless frame of a path-drawing level with 20 enemies, with every engine system the game
// runs (physics, interface, graphics on the null renderer, navigation, animation, audio and
// haptics recording). A scripted pointer draws paths from the hero through the enemies one after
// another, so bursts, bullets, ragdolls and money drops all happen inside the timed frames.
// References measured in the same run: the same level for the same number of frames with nobody
// drawing (hero and enemies idle), and an engine with the same systems and no objects.
// Executions: the same level with every enemy carrying one of the catalogue's executions, its
// frames while an execution plays against the idle level; and instantiating the execution
// templates against instantiating the plain enemy template.
// Reads content from the source tree's data folder (PS_SOURCE_DIR). Prints a summary at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/engine_systems.h"
#include "enemies/enemy.h"
#include "enemies/enemy_ragdoll.h"
#include "framework/state_manager.h"
#include "level_objects/dropped_item.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_engine_system.h"
#include "platform/audio/recording_backend.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/files/packaged_files.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/graphics_system.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/haptics/haptics_system.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/log/log.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/null_renderer.h"
#include "platform/time/time.h"
#include "platform/ui/ui_system.h"
#include "player/bullet.h"
#include "player/player.h"
#include "shootout_bench.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kEnemies = 20;
constexpr float kScreenW = 540, kScreenH = 960, kDpi = 160;
constexpr int kSettleFrames = 30;  // the camera eases into its drawing view before timing
constexpr int64_t kFrameBudget = 20000;
// The ordinary (one-victim) executions of the game's catalogue.
const std::vector<const char*> kExecutions = {"knee_strike",     "double_tap", "pistol_whip",
                                              "spin_kick",       "elbow_drop", "close_burst",
                                              "shoulder_charge", "leg_sweep"};

std::string data_folder() {
    const char* env = std::getenv("PS_SOURCE_DIR");
    const fs::path root = env && *env ? fs::path(env) : fs::path(PS_SOURCE_DIR);
    return (root / "data").string();
}

// The level as tools/make_levels.py writes one (layers: 8 ground, 9 enemies, 10 walls), but
// long: 20 enemies in a zigzag along +z, pillars beside the lane, the hero at the origin.
json level_objects(bool with_level, bool executions = false) {
    json objects = json::array();
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", {0, 14, -10}},
         {"rotation", {55, 0, 0}},
         {"components",
          {{{"type", "Camera"}, {"fieldOfView", 50}}, {{"type", "CameraController"}}}}});
    objects.push_back(
        {{"name", "Sun"},
         {"rotation", {50, -30, 0}},
         {"components", {{{"type", "Light"}, {"intensity", 1.1}}, {{"type", "RenderSettings"}}}}});
    if (!with_level) return objects;
    // Shot sounds and haptics go through the same feedback holders as in the game's scene.
    objects.push_back({{"template", "templates/feedback_holders"}});

    const float length = 6.0f + 4.5f * kEnemies + 12.0f;
    json children = json::array();
    children.push_back({{"name", "Ground"},
                        {"layer", 8},
                        {"position", {0, -0.5, length / 2 - 4}},
                        {"scale", {12, 1, length}},
                        {"components",
                         {{{"type", "BoxCollider"}},
                          {{"type", "MeshFilter"}, {"mesh", "box"}},
                          {{"type", "MeshRenderer"}, {"materials", {"materials/ground"}}}}}});
    children.push_back({{"name", "Hero"}, {"template", "levels/parts/hero"}});
    const float xs[] = {-1.5f, 1.5f, 0.0f, 2.0f, -2.0f};
    for (int i = 0; i < kEnemies; ++i) {
        const float z = 6.0f + 4.5f * float(i);
        json enemy = {{"template", "templates/enemies/enemy"},
                      {"name", "Enemy " + std::to_string(i + 1)},
                      {"position", {xs[i % 5], 0, z}},
                      {"rotation", {0, 180, 0}}};
        // The executed level: each enemy carries one of the game's ordinary executions in turn.
        if (executions)
            enemy["set"] = {
                {"Enemy",
                 {{"ExecutionPrefab", std::string("templates/executions/") +
                                          kExecutions[size_t(i) % kExecutions.size()]}}}};
        children.push_back(enemy);
    }
    // Pillars beside the lane the paths take, so the hero never stumbles over them.
    for (int i = 0; i < 6; ++i) {
        const float x = (i % 2 == 0) ? 4.6f : -4.6f;
        const float z = 8.0f + 15.0f * float(i);
        children.push_back({{"name", "Pillar " + std::to_string(i + 1)},
                            {"layer", 10},
                            {"position", {x, 1.3, z}},
                            {"scale", {0.9, 2.6, 0.9}},
                            {"components",
                             {{{"type", "BoxCollider"}},
                              {{"type", "Obstacle"}},
                              {{"type", "MeshFilter"}, {"mesh", "box"}},
                              {{"type", "MeshRenderer"}, {"materials", {"materials/panel"}}}}}});
    }
    objects.push_back({{"name", "Bench Level"},
                       {"components", {{{"type", "LevelSettings"}, {"LevelType", "EXECUTE"}}}},
                       {"children", children}});
    return objects;
}

// Draws a path from the hero to the nearest living enemy whenever the hero stands ready: a
// press over the hero, one pointer move a frame along the floor, a release after the last. The
// screen points come from the main camera at the frame they are sent, as a finger would follow
// what it sees. Events go through a ScriptedInput.
class PathDriver : public pf::InputSource {
public:
    PathDriver(Player* hero, std::vector<pf::Ref<Enemy>> enemies)
        : hero_(hero), enemies_(std::move(enemies)) {}

    void poll(int64_t frame, std::vector<pf::PointerEvent>& out) override {
        plan(frame);
        script_.poll(frame, out);
    }
    int strokes() const { return strokes_; }

private:
    static glm::vec2 screen_of(glm::vec3 p) {
        pf::Camera* cam = pf::Camera::main();
        p.y = 0;
        return cam ? glm::vec2(cam->world_to_screen_point(p)) : glm::vec2(0);
    }

    void plan(int64_t frame) {
        if (drawing_) {
            if (next_ < stroke_.size()) {
                script_.add(frame, pf::PointerEvent::Kind::Move, screen_of(stroke_[next_++]));
            } else {
                script_.add(frame, pf::PointerEvent::Kind::Up, screen_of(stroke_.back()));
                drawing_ = false;
                ready_frames_ = 0;
            }
            return;
        }
        const bool ready = hero_->object().active_self() && !hero_->IsMoving && !hero_->IsBusy &&
                           !hero_->BurstInEffect() && !hero_->IsShooting() &&
                           pf::Time::time_scale() == 1.0f;
        ready_frames_ = ready ? ready_frames_ + 1 : 0;
        if (ready_frames_ < 20) return;  // let the camera come back to the drawing view

        const glm::vec3 from = hero_->transform().position();
        Enemy* target = nullptr;
        float best = 1e30f;
        for (auto& ref : enemies_) {
            Enemy* e = ref.get();
            if (!e || e->IsDead) continue;
            const float d = glm::distance(from, e->transform().position());
            if (d < best) best = d, target = e;
        }
        if (!target) return;
        // Straight at the enemy, in floor steps of 0.4 m (about 25 px, well over the runner's
        // 0.08 inch between waypoints).
        glm::vec3 to = target->transform().position();
        to.y = from.y;
        stroke_.clear();
        const int steps = std::max(2, int(glm::distance(from, to) / 0.4f));
        for (int i = 1; i <= steps; ++i)
            stroke_.push_back(glm::mix(from, to, float(i) / float(steps)));
        next_ = 0;
        drawing_ = true;
        ++strokes_;
        script_.add(frame, pf::PointerEvent::Kind::Down, screen_of(from));
    }

    pf::ScriptedInput script_;
    Player* hero_;
    std::vector<pf::Ref<Enemy>> enemies_;
    std::vector<glm::vec3> stroke_;
    size_t next_ = 0;
    bool drawing_ = false;
    int ready_frames_ = 0;
    int strokes_ = 0;
};

// An engine with the game's systems (as the program builds them headless) and, optionally, the
// bench level.
class Game {
public:
    enum class Scene { Empty, Idle, Played, Executed };

    explicit Game(Scene scene) {
        pf::EngineOptions eo;
        eo.headless = true;
        eo.seed = 7;
        eo.data_dir = data_folder();
        engine_ = std::make_unique<pf::Engine>(eo);
        pf::Input::set_screen(kScreenW, kScreenH, kDpi);
        systems_ = std::make_unique<EngineSystems>(*engine_, renderer_, scene != Scene::Empty);
        Tarsel::StateManager::SetState(Tarsel::State::Game);
        if (scene == Scene::Empty) {
            ok_ = true;
            return;
        }

        pf::LoadContext ctx("bench level");
        if (!pf::load_scene_objects(engine_->world(),
                                    {{"objects", level_objects(true, scene == Scene::Executed)}},
                                    ctx)) {
            error_ = ctx.errors().empty() ? "the level did not load" : ctx.errors().front().text();
            return;
        }
        hero_ = engine_->world().find_object_of_type<Player>();
        std::vector<pf::Ref<Enemy>> enemies;
        for (Enemy* e : engine_->world().find_objects_of_type<Enemy>()) enemies.emplace_back(e);
        if (!hero_ || enemies.size() != size_t(kEnemies)) {
            error_ = "the level has no hero or not 20 enemies";
            return;
        }
        if (scene == Scene::Played || scene == Scene::Executed) {
            driver_ = std::make_unique<PathDriver>(hero_, enemies);
            engine_->set_input_source(driver_.get());
        }
        enemies_ = std::move(enemies);
        engine_->run_frames(kSettleFrames);
        ok_ = true;
    }

    ~Game() {
        engine_->set_input_source(nullptr);
        systems_.reset();  // the world's objects, then the systems, as in the program
        engine_.reset();
    }

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    pf::Engine& engine() { return *engine_; }
    pf::World& world() { return engine_->world(); }
    Player* hero() const { return hero_; }
    int living_enemies() const {
        int n = 0;
        for (auto& ref : enemies_)
            if (Enemy* e = ref.get(); e && !e->IsDead) ++n;
        return n;
    }
    // The level is played out: every enemy down and the hero standing again.
    bool finished() const {
        return living_enemies() == 0 && hero_->object().active_self() && !hero_->BurstInEffect() &&
               !hero_->IsMoving && !hero_->IsBusy && pf::Time::time_scale() == 1.0f;
    }
    int strokes() const { return driver_ ? driver_->strokes() : 0; }
    size_t sounds_played() {
        return systems_->audio->recording() ? systems_->audio->recording()->playbacks().size() : 0;
    }

private:
    pf::render::NullRenderer renderer_;
    std::unique_ptr<pf::Engine> engine_;
    std::unique_ptr<EngineSystems> systems_;
    std::unique_ptr<PathDriver> driver_;
    Player* hero_ = nullptr;
    std::vector<pf::Ref<Enemy>> enemies_;
    bool ok_ = false;
    std::string error_;
};

// What one untimed play-through showed: how many frames the level takes to play out and that
// the measured frames really hold the fights.
struct Census {
    bool ok = false;
    std::string error;
    int64_t frames = 0;
    double game_seconds = 0;
    int kills = 0;
    int strokes = 0;
    size_t mesh_renderers = 0;  // drawn objects when the level starts
    size_t sounds = 0;
    size_t peak_bullets = 0, peak_ragdolls = 0, peak_money = 0;
    int64_t frames_with_bullets = 0, frames_with_ragdolls = 0, frames_with_money = 0;
    int executions = 0;            // staged executions (the hero handed over to a double)
    int64_t frames_executing = 0;  // frames that end with the hero's double on stage
};
Census g_census, g_exec_census;

// Of the fastest iteration of each benchmark: wall-clock microseconds per frame on average, at
// the 99th percentile and at worst, and game seconds simulated per real second.
struct Figures {
    double us_per_frame = 0;
    double p99_us = 0;
    double worst_us = 0;
    double game_per_real = 0;
};
Figures g_played, g_idle, g_empty;
// Of the executed level's fastest iteration: frames while an execution plays (from the frame
// that instantiates its template to the one that brings the hero back).
struct ExecutionFigures {
    double us_per_frame = 0;  // mean over execution frames
    double worst_us = 0;      // the slowest execution frame (mostly a template's instantiation)
    double level_us_per_frame = 0;  // mean over all the level's frames
    int64_t frames = 0;
};
ExecutionFigures g_executing;
// Microseconds per instantiation of a template (best of the repetitions' means).
double g_instantiate_execution_us = 0, g_instantiate_enemy_us = 0;

Census take_census(Game::Scene scene = Game::Scene::Played) {
    Census c;
    Game game(scene);
    if (!game.ok()) {
        c.error = game.error();
        return c;
    }
    c.mesh_renderers = game.world().find_objects_of_type<pf::MeshRenderer>().size();
    const double t0 = pf::Time::time();
    const size_t sounds0 = game.sounds_played();
    bool was_executing = false;
    while (!game.finished() && c.frames < kFrameBudget) {
        game.engine().step();
        ++c.frames;
        const size_t b = game.world().find_objects_of_type<Bullet>().size();
        const size_t r = game.world().find_objects_of_type<EnemyRagdoll>().size();
        const size_t m = game.world().find_objects_of_type<DroppedItem>().size();
        c.peak_bullets = std::max(c.peak_bullets, b);
        c.peak_ragdolls = std::max(c.peak_ragdolls, r);
        c.peak_money = std::max(c.peak_money, m);
        c.frames_with_bullets += b > 0;
        c.frames_with_ragdolls += r > 0;
        c.frames_with_money += m > 0;
        const bool executing = !game.hero()->object().active_self();
        c.executions += executing && !was_executing;
        c.frames_executing += executing;
        was_executing = executing;
    }
    c.game_seconds = pf::Time::time() - t0;
    c.kills = kEnemies - game.living_enemies();
    c.strokes = game.strokes();
    c.sounds = game.sounds_played() - sounds0;
    c.ok = c.kills == kEnemies;
    if (!c.ok)
        c.error = "the scripted paths downed " + std::to_string(c.kills) + " of 20 enemies in " +
                  std::to_string(c.frames) + " frames";
    return c;
}

// Runs the census's frame count on a fresh game per iteration; only the frames are timed.
void run_frames_bench(benchmark::State& state, Game::Scene scene, Figures& out) {
    if (!g_census.ok) {
        state.SkipWithError(g_census.error.c_str());
        return;
    }
    const int64_t frames = g_census.frames;
    double best_us = 1e30;
    Figures best;
    int kills = 0;
    std::vector<double> frame_us(static_cast<size_t>(frames));
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(scene);
        if (!game->ok()) {
            state.SkipWithError(game->error().c_str());
            break;
        }
        const double g0 = pf::Time::time();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        auto last = t0;
        for (int64_t i = 0; i < frames; ++i) {
            game->engine().step();
            const auto now = std::chrono::steady_clock::now();
            frame_us[size_t(i)] = std::chrono::duration<double, std::micro>(now - last).count();
            last = now;
        }
        state.PauseTiming();
        const double real = std::chrono::duration<double>(last - t0).count();
        const double us = real * 1e6 / double(frames);
        if (us < best_us) {
            best_us = us;
            std::sort(frame_us.begin(), frame_us.end());
            best.us_per_frame = us;
            best.p99_us = frame_us[size_t(double(frames - 1) * 0.99)];
            best.worst_us = frame_us.back();
            best.game_per_real = (pf::Time::time() - g0) / real;
        }
        if (scene != Game::Scene::Empty) kills = kEnemies - game->living_enemies();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames);
    state.counters["us_per_frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
    state.counters["best_us_per_frame"] = best.us_per_frame;
    state.counters["p99_us"] = best.p99_us;
    state.counters["worst_us"] = best.worst_us;
    state.counters["game_s_per_real_s"] = best.game_per_real;
    if (scene != Game::Scene::Empty) state.counters["kills"] = kills;
    out = best;
}

void BM_PlayedLevel(benchmark::State& state) {
    run_frames_bench(state, Game::Scene::Played, g_played);
}
void BM_IdleLevel(benchmark::State& state) {
    run_frames_bench(state, Game::Scene::Idle, g_idle);
}
void BM_EmptyEngine(benchmark::State& state) {
    run_frames_bench(state, Game::Scene::Empty, g_empty);
}

// The level whose enemies carry executions, played out: every enemy is executed, each from
// its template's instantiation to the hero's return; the frames are timed one by one.
void BM_ExecutedLevel(benchmark::State& state) {
    if (!g_exec_census.ok) {
        state.SkipWithError(g_exec_census.error.c_str());
        return;
    }
    const int64_t frames = g_exec_census.frames;
    ExecutionFigures best;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(Game::Scene::Executed);
        if (!game->ok()) {
            state.SkipWithError(game->error().c_str());
            break;
        }
        state.ResumeTiming();
        ExecutionFigures f;
        double sum = 0, all = 0;
        bool before = game->hero()->object().active_self();
        for (int64_t i = 0; i < frames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            game->engine().step();
            const double us =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                    .count();
            const bool after = game->hero()->object().active_self();
            all += us;
            if (!before || !after) {  // the hero handed over this frame, or is still away
                sum += us;
                ++f.frames;
                f.worst_us = std::max(f.worst_us, us);
            }
            before = after;
        }
        state.PauseTiming();
        f.us_per_frame = f.frames ? sum / double(f.frames) : 0;
        f.level_us_per_frame = all / double(frames);
        if (best.frames == 0 || f.us_per_frame < best.us_per_frame) best = f;
        game.reset();
        state.ResumeTiming();
    }
    state.counters["execution_frames"] = double(best.frames);
    state.counters["execution_us_per_frame"] = best.us_per_frame;
    state.counters["worst_execution_us"] = best.worst_us;
    g_executing = best;
}

// Instantiating templates into a world with the game's systems: each of the catalogue's
// ordinary executions in turn, against the plain enemy every level places (the reference).
// Only the instantiation is timed; each copy is destroyed untimed before the next.
void run_instantiate_bench(benchmark::State& state, bool execution, double& out_us) {
    Game game(Game::Scene::Empty);
    std::vector<std::shared_ptr<const pf::Template>> templates;
    pf::LoadContext ctx("bench templates");
    if (execution)
        for (const char* name : kExecutions)
            templates.push_back(
                pf::load_template(std::string("templates/executions/") + name, ctx));
    else
        templates.push_back(pf::load_template("templates/enemies/enemy", ctx));
    for (auto& t : templates)
        if (!t) {
            state.SkipWithError("a template did not load");
            return;
        }
    constexpr int kCopies = 40;
    double best = 1e30;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kCopies; ++i) {
            const pf::Template& t = *templates[size_t(i) % templates.size()];
            const auto t0 = std::chrono::steady_clock::now();
            pf::Object* root = pf::instantiate(game.world(), t);
            sum += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                       .count();
            if (root) game.world().destroy(root);
            game.engine().step();  // applies the destroy; untimed
        }
        state.SetIterationTime(sum * 1e-6);
        best = std::min(best, sum / kCopies);
    }
    state.counters["us_per_instantiation"] = best;
    out_us = best;
}
void BM_InstantiateExecution(benchmark::State& state) {
    run_instantiate_bench(state, true, g_instantiate_execution_us);
}
void BM_InstantiateEnemy(benchmark::State& state) {
    run_instantiate_bench(state, false, g_instantiate_enemy_us);
}

BENCHMARK(BM_ExecutedLevel)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateExecution)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstantiateEnemy)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayedLevel)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleLevel)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyEngine)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string data = data_folder();
    pf::PackagedFiles::shared().set_root(data);
    pf::set_content_reader([](const std::string& path, std::string& err) {
        return pf::PackagedFiles::shared().read_text(path, &err);
    });

    g_census = take_census();
    if (g_census.ok) {
        std::printf(
            "level: %zu mesh renderers; %d enemies downed by %d drawn paths in %lld frames (%.1f "
            "game s); %zu sounds "
            "started; peaks of %zu bullets, %zu ragdolls, %zu money drops at once; frames with "
            "bullets %lld, ragdolls %lld, money %lld\n",
            g_census.mesh_renderers, g_census.kills, g_census.strokes, (long long)g_census.frames,
            g_census.game_seconds, g_census.sounds, g_census.peak_bullets, g_census.peak_ragdolls,
            g_census.peak_money, (long long)g_census.frames_with_bullets,
            (long long)g_census.frames_with_ragdolls, (long long)g_census.frames_with_money);
    } else {
        std::fprintf(stderr, "bench_game: %s\n", g_census.error.c_str());
    }

    g_exec_census = take_census(Game::Scene::Executed);
    if (g_exec_census.ok && g_exec_census.executions != kEnemies) {
        g_exec_census.ok = false;
        g_exec_census.error = "only " + std::to_string(g_exec_census.executions) + " of " +
                              std::to_string(kEnemies) + " enemies were executed";
    }
    if (g_exec_census.ok)
        std::printf(
            "executed level: %d executions in %lld frames (%.1f game s), %lld frames with "
            "an execution on stage\n",
            g_exec_census.executions, (long long)g_exec_census.frames, g_exec_census.game_seconds,
            (long long)g_exec_census.frames_executing);
    else
        std::fprintf(stderr, "bench_game: %s\n", g_exec_census.error.c_str());

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (g_played.us_per_frame > 0) {
        std::printf(
            "\nplayed level: %.1f us per frame (goal < 1000; 99th percentile %.0f, worst %.0f), "
            "%.1f game s per real s\n",
            g_played.us_per_frame, g_played.p99_us, g_played.worst_us, g_played.game_per_real);
        if (g_idle.us_per_frame > 0)
            std::printf(
                "idle level:   %.1f us per frame (99th percentile %.0f, worst %.0f); played / idle "
                "= %.2fx\n",
                g_idle.us_per_frame, g_idle.p99_us, g_idle.worst_us,
                g_played.us_per_frame / g_idle.us_per_frame);
        if (g_empty.us_per_frame > 0)
            std::printf("empty engine: %.1f us per frame; played / empty = %.1fx\n",
                        g_empty.us_per_frame, g_played.us_per_frame / g_empty.us_per_frame);
    }
    if (g_executing.frames > 0) {
        std::printf(
            "executing:    %.1f us per frame over %lld execution frames (goal < 1000; worst "
            "%.0f), whole executed level %.1f",
            g_executing.us_per_frame, (long long)g_executing.frames, g_executing.worst_us,
            g_executing.level_us_per_frame);
        if (g_idle.us_per_frame > 0)
            std::printf("; executing / idle = %.2fx",
                        g_executing.us_per_frame / g_idle.us_per_frame);
        std::printf("\n");
    }
    if (g_instantiate_execution_us > 0)
        std::printf(
            "instantiate:  %.0f us per execution template (goal < 2000), %.0f us per plain "
            "enemy; ratio %.2fx\n",
            g_instantiate_execution_us, g_instantiate_enemy_us,
            g_instantiate_enemy_us > 0 ? g_instantiate_execution_us / g_instantiate_enemy_us : 0.0);
    print_shootout_summary(g_idle.us_per_frame, g_empty.us_per_frame);
    return g_census.ok && g_exec_census.ok ? 0 : 1;
}
