// A first-person shootout, headless with the null renderer and every engine system the game
// runs: 12 active enemies (6 gunmen of the game's template that run to their spots and fire at
// the player, each with its animator; 6 walking targets on the arena's navigation mesh, each
// with its navigation agent and animator) around the game's pistol player, the shootout woken
// and its timer running. Timed: one simulated frame (against the idle path-drawing level and
// the empty engine of bench_game.cpp, same run), and one FPSPlayer shot on a body, on a head
// and into a wall (against a bare physics ray cast from the same camera in the same world).
// The scene is built here, not taken from the shipped levels.
#include "shootout_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "enemies/enemy_head.h"
#include "enemies/shootout_enemy.h"
#include "enemies/sniper_shootout_enemy.h"
#include "flow/game_manager.h"
#include "framework/state_manager.h"
#include "platform/content/scene_loader.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/physics_system.h"
#include "platform/render/null_renderer.h"
#include "platform/time/time.h"
#include "player/fps_player.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr int kGunmen = 6, kWalkers = 6;
constexpr int kSettleFrames = 180;     // the gunmen reach their spots and take aim
constexpr int64_t kTimedFrames = 600;  // ten seconds of shootout at 60 frames a second
constexpr int kShots = 60;             // shots per repetition of a shot bench
// Half a second between shots, as a player re-aims: the gun's recoil kick (4 degrees, gone
// at 10 degrees a second) has settled, so each shot leaves along the aimed line.
constexpr int kFramesBetweenShots = 30;

std::string data_folder() {
    const char* env = std::getenv("PS_SOURCE_DIR");
    const fs::path root = env && *env ? fs::path(env) : fs::path(PS_SOURCE_DIR);
    return (root / "data").string();
}

json box(const std::string& name, int layer, glm::vec3 at, glm::vec3 size, const char* material) {
    return {{"name", name},
            {"layer", layer},
            {"position", {at.x, at.y, at.z}},
            {"scale", {size.x, size.y, size.z}},
            {"components",
             {{{"type", "BoxCollider"}},
              {{"type", "MeshFilter"}, {"mesh", "box"}},
              {{"type", "MeshRenderer"}, {"materials", {material}}}}}};
}

// The arena as tools/make_levels.py lays out a shootout (layers: 8 ground, 10 walls): the player
// at the origin facing +z, crates, a backdrop at z = 20, the navigation mesh over the floor.
json arena() {
    json objects = json::array();
    objects.push_back({{"name", "Game Manager"}, {"components", {{{"type", "GameManager"}}}}});
    objects.push_back({{"template", "templates/feedback_holders"}});
    objects.push_back(
        {{"name", "Sun"},
         {"rotation", {50, -30, 0}},
         {"components", {{{"type", "Light"}, {"intensity", 1.1}}, {{"type", "RenderSettings"}}}}});
    json children = json::array();
    children.push_back(box("Ground", 8, {0, -0.5f, 9}, {24, 1, 30}, "materials/ground"));
    children.push_back(
        box("Backdrop", 10, {0, 2, 20}, {20, 4, 0.6f}, "materials/shootout_barrier"));
    for (int i = 0; i < 4; ++i)
        children.push_back(box("Crate " + std::to_string(i + 1), 10,
                               {-6.0f + 4.0f * float(i), 0.45f, 10.5f}, {1.2f, 0.9f, 0.9f},
                               "materials/shootout_crate"));
    children.push_back({{"name", "Arena Nav"},
                        {"components",
                         {{{"type", "NavMeshSurface"},
                           {"agentRadius", 0.45},
                           {"agentHeight", 2.2},
                           {"boxes", {{{"center", {0, -0.5, 9}}, {"size", {24, 1, 30}}}}}}}}});
    // Gunmen start behind the backdrop's line and run forward to their spots.
    for (int i = 0; i < kGunmen; ++i) {
        const std::string name = "Gunman " + std::to_string(i + 1);
        const float x = -6.25f + 2.5f * float(i);
        children.push_back({{"name", name + " Point"}, {"position", {x, 0, 13.0f + float(i % 2)}}});
        children.push_back(
            {{"template", "templates/shootout/shootout_enemy"},
             {"name", name},
             {"position", {x, 0, 17}},
             {"rotation", {0, 180, 0}},
             {"set", {{"ShootoutEnemy", {{"waypoint", "Bench Shootout/" + name + " Point"}}}}}});
    }
    // Walking targets pace back and forth on the right half of the floor, between the crates
    // and the player (the shot benches aim at the left half, so none walks into their rays).
    for (int i = 0; i < kWalkers; ++i) {
        const std::string name = "Walker " + std::to_string(i + 1);
        const float z = 4.0f + 0.9f * float(i);
        const float x0 = i % 2 ? 8.0f : 2.5f;
        children.push_back({{"name", name + " Path"},
                            {"children",
                             {{{"name", "P0"}, {"position", {x0, 0, z}}},
                              {{"name", "P1"}, {"position", {10.5f - x0, 0, z}}}}}});
        children.push_back({{"template", "templates/shootout/sniper_target"},
                            {"name", name},
                            {"position", {x0, 0, z}},
                            {"rotation", {0, 90, 0}},
                            {"set",
                             {{"SniperShootoutEnemy",
                               {{"movementType", "WALKING"},
                                {"waypointsParent", "Bench Shootout/" + name + " Path"}}}}}});
    }
    objects.push_back({{"name", "Bench Shootout"},
                       {"components", {{{"type", "LevelSettings"}, {"LevelType", "EXECUTE"}}}},
                       {"children", children}});
    return objects;
}

// The arena with the game's systems; the pistol player handed over and the shootout woken.
class Shootout {
public:
    Shootout() {
        pf::EngineOptions eo;
        eo.headless = true;
        eo.seed = 7;
        eo.data_dir = data_folder();
        engine_ = std::make_unique<pf::Engine>(eo);
        pf::Input::set_screen(540, 960, 160);
        systems_ = std::make_unique<EngineSystems>(*engine_, renderer_, true);
        Tarsel::StateManager::SetState(Tarsel::State::Game);
        pf::LoadContext ctx("bench shootout");
        if (!pf::load_scene_objects(world(), {{"objects", arena()}}, ctx)) {
            error_ = ctx.errors().empty() ? "the arena did not load" : ctx.errors().front().text();
            return;
        }
        auto t = pf::load_template("templates/shootout/fps_pistol", ctx);
        if (!t) {
            error_ = "templates/shootout/fps_pistol did not load";
            return;
        }
        pf::InstantiateOptions options;
        options.position = {0, 1.5f, 0};
        pf::Object* fps = pf::instantiate(world(), *t, options);
        player_ = fps ? fps->get_component<FPSPlayer>() : nullptr;
        gm_ = GameManager::instance;
        if (!player_ || !gm_) {
            error_ = "no first-person player or game manager";
            return;
        }
        player_->magazineSize = 1 << 30;  // the shot benches never wait for a reload
        gm_->SetTutorialState(false);
        // A timer that outlasts the bench: the gunmen fire blanks; nothing ends the shootout.
        gm_->SwitchToFPSPlayer({pf::Ref<pf::Object>(fps)}, 1e6f, false, 0, {}, {}, {}, {}, 1);
        engine_->run_frames(3);
        gm_->AlertShootoutEnemies(player_->HPTreshold, player_->HPBarBinkSpeed);
        engine_->run_frames(kSettleFrames);
        if (!player_->Initialized()) {
            error_ = "the first-person player did not start";
            return;
        }
        ok_ = true;
    }
    ~Shootout() {
        systems_.reset();
        engine_.reset();
    }

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    pf::Engine& engine() { return *engine_; }
    pf::World& world() { return engine_->world(); }
    FPSPlayer& player() { return *player_; }
    GameManager& gm() { return *gm_; }

    // Enemies standing, gunmen firing, agents walking: what the timed frames really hold.
    struct Census {
        int living = 0, firing = 0, agents = 0, blanks = 0;
    };
    Census census() {
        Census c;
        for (ShootoutEnemy* e : world().find_objects_of_type<ShootoutEnemy>()) {
            if (e->IsDead) continue;
            ++c.living;
            c.firing += e->Shooting();
            c.blanks += e->ShotsTaken();
        }
        for (pf::nav::NavMeshAgent* a : world().find_objects_of_type<pf::nav::NavMeshAgent>())
            c.agents += a->is_active_and_enabled();
        return c;
    }

    // Turns the view onto a world point (the controller's yaw and pitch, as a drag would).
    void look_at(glm::vec3 at) {
        const glm::vec3 d = at - player_->EyePosition();
        player_->SetStartingRotation(
            {glm::degrees(std::atan2(d.x, d.z)),
             glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)))});
    }

private:
    pf::render::NullRenderer renderer_;
    std::unique_ptr<pf::Engine> engine_;
    std::unique_ptr<EngineSystems> systems_;
    FPSPlayer* player_ = nullptr;
    GameManager* gm_ = nullptr;
    bool ok_ = false;
    std::string error_;
};

struct FrameFigures {
    double us_per_frame = 0, p99_us = 0, worst_us = 0;
    Shootout::Census before, after;
};
FrameFigures g_frame;
double g_body_us = 0, g_head_us = 0, g_miss_us = 0, g_ray_us = 0;

void BM_ShootoutFrame(benchmark::State& state) {
    std::vector<double> frame_us(static_cast<size_t>(kTimedFrames));
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Shootout>();
        if (!game->ok()) {
            state.SkipWithError(game->error().c_str());
            break;
        }
        FrameFigures f;
        f.before = game->census();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        auto last = t0;
        for (int64_t i = 0; i < kTimedFrames; ++i) {
            game->engine().step();
            const auto now = std::chrono::steady_clock::now();
            frame_us[size_t(i)] = std::chrono::duration<double, std::micro>(now - last).count();
            last = now;
        }
        state.PauseTiming();
        f.us_per_frame =
            std::chrono::duration<double, std::micro>(last - t0).count() / double(kTimedFrames);
        std::sort(frame_us.begin(), frame_us.end());
        f.p99_us = frame_us[size_t(double(kTimedFrames - 1) * 0.99)];
        f.worst_us = frame_us.back();
        f.after = game->census();
        if (g_frame.us_per_frame == 0 || f.us_per_frame < g_frame.us_per_frame) g_frame = f;
        game.reset();
        state.ResumeTiming();
    }
    state.counters["best_us_per_frame"] = g_frame.us_per_frame;
    state.counters["p99_us"] = g_frame.p99_us;
    state.counters["living"] = g_frame.after.living;
    state.counters["agents"] = g_frame.after.agents;
}

enum class Aim { Body, Head, Miss, BareRay };

// One shot at a time through FPSPlayer::Shoot (ray, hit handling, effects), each timed alone;
// untimed between shots: half a second of frames, so the world takes in the shot's consequences
// (destroyed objects, spawned effects) and the recoil settles, and the view turned onto the
// target. Head shots kill:
// each is at a freshly placed gunman, counted as joining the shootout, so no shot is its last.
void run_shot_bench(benchmark::State& state, Aim aim, double& out_us) {
    Shootout game;
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    ShootoutEnemy* body = nullptr;
    for (ShootoutEnemy* e : game.world().find_objects_of_type<ShootoutEnemy>())
        if (e->object().name() == "Gunman 2") body = e;
    if (!body) {
        state.SkipWithError("no Gunman 2");
        return;
    }
    body->HP = 1 << 30;  // wounded, never downed
    pf::LoadContext ctx("bench shots");
    auto gunman = pf::load_template("templates/shootout/shootout_enemy", ctx);
    if (!gunman) {
        state.SkipWithError("templates/shootout/shootout_enemy did not load");
        return;
    }
    double best = 1e30;
    int hits0 = game.gm().ShotsHit, kills0 = game.gm().EnemiesKilled;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kShots; ++i) {
            ShootoutEnemy* victim = nullptr;
            switch (aim) {
                case Aim::Body:
                    game.look_at(body->transform().position() + glm::vec3(0, 1.2f, 0));
                    break;
                case Aim::Head: {
                    pf::InstantiateOptions options;
                    options.position = {-1.0f - 0.75f * float(i % 4), 0, 12};
                    options.rotation = glm::quat(glm::radians(glm::vec3(0, 180, 0)));
                    pf::Object* o = pf::instantiate(game.world(), *gunman, options);
                    victim = o ? o->get_component<ShootoutEnemy>() : nullptr;
                    if (!victim) break;
                    // Counted as one more of the shootout's enemies, so no kill wins the level.
                    game.gm().EnemiesJoined(1);
                    ++game.gm().ShootoutEnemies;
                    game.engine().step();  // its start-up
                    if (auto* head = victim->object().get_component_in_children<EnemyHead>())
                        game.look_at(head->transform().position());
                    break;
                }
                case Aim::Miss:
                case Aim::BareRay:
                    game.look_at({-5.0f, 3.2f, 19.7f});  // the backdrop above the gunmen
                    break;
            }
            const auto t0 = std::chrono::steady_clock::now();
            if (aim == Aim::BareRay) {
                pf::Object* cam = game.player().cam.get();
                auto hit = pf::Physics::raycast(cam->transform().position(),
                                                cam->transform().forward(), 1000.0f);
                benchmark::DoNotOptimize(hit);
            } else {
                game.player().Shoot();
            }
            sum += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                       .count();
            game.engine().run_frames(kFramesBetweenShots);
            if (victim) game.world().destroy(&victim->object());  // keeps the world the same size
        }
        state.SetIterationTime(sum * 1e-6);
        best = std::min(best, sum / kShots);
    }
    state.counters["us_per_shot"] = best;
    state.counters["hits"] = game.gm().ShotsHit - hits0;
    state.counters["kills"] = game.gm().EnemiesKilled - kills0;
    out_us = best;
}
void BM_ShotBody(benchmark::State& s) {
    run_shot_bench(s, Aim::Body, g_body_us);
}
void BM_ShotHead(benchmark::State& s) {
    run_shot_bench(s, Aim::Head, g_head_us);
}
void BM_ShotMiss(benchmark::State& s) {
    run_shot_bench(s, Aim::Miss, g_miss_us);
}
void BM_BareRaycast(benchmark::State& s) {
    run_shot_bench(s, Aim::BareRay, g_ray_us);
}

BENCHMARK(BM_ShootoutFrame)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShotBody)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShotHead)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShotMiss)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRaycast)->Iterations(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

void print_shootout_summary(double idle_us, double empty_us) {
    if (g_frame.us_per_frame > 0) {
        std::printf(
            "shootout:     %.1f us per frame (goal < 1000; 99th percentile %.0f, worst %.0f); "
            "%d living enemies (%d firing, %d navigation agents walking), %d blanks fired "
            "while timed",
            g_frame.us_per_frame, g_frame.p99_us, g_frame.worst_us, g_frame.after.living,
            g_frame.after.firing, g_frame.after.agents,
            g_frame.after.blanks - g_frame.before.blanks);
        if (idle_us > 0)
            std::printf("; shootout / idle level = %.2fx", g_frame.us_per_frame / idle_us);
        if (empty_us > 0)
            std::printf("; shootout / empty engine = %.1fx", g_frame.us_per_frame / empty_us);
        std::printf("\n");
    }
    if (g_ray_us > 0)
        std::printf(
            "shot:         body %.2f us, head %.2f us, miss %.2f us (goal < 20); bare ray cast "
            "%.2f us; ratios %.1fx, %.1fx, %.1fx\n",
            g_body_us, g_head_us, g_miss_us, g_ray_us, g_body_us / g_ray_us, g_head_us / g_ray_us,
            g_miss_us / g_ray_us);
}
