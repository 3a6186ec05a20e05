/*
 * Drives the game frame by frame, handing control in a fixed order to the world, the routines and
 * the registered systems. Construction and destruction both reset the global state, so engines
 * made in turn do not inherit it. A requested scene load waits for the end of the frame, and the
 * run loops look at the quit flag only between frames.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/content/asset_cache.h"
#include "platform/core/random.h"
#include "platform/core/scoped_state.h"
#include "platform/input/input.h"
#include "platform/time/time.h"

namespace pf {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), scenes_(world_) {
    g_engine = this;
    Time::reset();
    Input::reset();
    Random::seed(options_.seed);
    clear_asset_cache();
    reset_scoped_state(StateLifetime::Engine);
}

Engine::~Engine() {
    // Goes first, so code run by the destruction can still reach the routines and
    // Engine::current().
    world_.destroy_all(false);
    routines_.clear();
    clear_asset_cache();
    reset_scoped_state(StateLifetime::Engine);
    if (g_engine == this) g_engine = nullptr;
}

Engine* Engine::current() { return g_engine; }

void Engine::add_system(EngineSystem* s) {
    // A system listed twice would get each call twice.
    if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void Engine::remove_system(EngineSystem* s) { std::erase(systems_, s); }

void Engine::frame(double real_seconds) {
    // A scene built since the last frame (the first one, loaded directly) is announced now.
    announce_loads();
    // 1. Input.
    events_.clear();
    // Must precede the poll, which is given the new frame count.
    const int steps = Time::begin_frame(real_seconds);  // 2. Time (frame count advances here)
    if (input_) input_->poll(Time::frame_count(), events_);
    Input::begin_frame(events_);
    // 3. Fixed steps.
    world_.run_starts();
    // Zero steps skip this block; three run the whole sequence three times.
    for (int i = 0; i < steps; ++i) {
        Time::begin_fixed_step();
        world_.fixed_update();
        for (auto* s : systems_) s->fixed_step();
        Time::end_fixed_step();
        routines_.resume_fixed();
    }
    // 4. Per-frame callbacks.
    world_.run_starts();
    for (auto* s : systems_) s->early_update();
    world_.update();
    for (auto* s : systems_) s->update();
    // 5. Routines.
    routines_.resume_frame();
    // 6. Late callbacks.
    world_.late_update();
    for (auto* s : systems_) s->late_update();
    // 7. Render and mix.
    for (auto* s : systems_) s->render();
    // 8. Deferred destroys, then a requested scene load.
    world_.end_of_frame();
    for (auto* s : systems_) s->end_of_frame();
    // Left until last so that no callback of this frame has its scene replaced midway.
    if (scenes_.has_pending()) {
        scenes_.apply_pending();
        announce_loads();
    }
}

void Engine::announce_loads() {
    // Compares counts, so two loads since the last call still give one scene_loaded.
    if (scenes_.loads_completed() == loads_announced_) return;
    loads_announced_ = scenes_.loads_completed();
    for (auto* s : systems_) s->scene_loaded();
}

void Engine::run_frames(int64_t frames) {
    for (int64_t i = 0; i < frames && !quit_requested_; ++i) step();
}

void Engine::run_seconds(double game_seconds) {
    const double end = Time::time() + game_seconds;
    // Ends the loop if game time stops advancing.
    int64_t guard = 0;
    while (Time::time() + 1e-9 < end && !quit_requested_ && guard++ < 10'000'000) step();
}

void Engine::application_pause(bool paused) {
    world_.application_pause(paused);
    if (paused)
        for (auto& f : on_pause_or_quit) f();
}

void Engine::quit() {
    if (quit_done_) return;
    // Separate from quit_requested_, which request_quit also sets, and set before the callbacks so
    // that a nested quit returns at once.
    quit_done_ = true;
    quit_requested_ = true;
    world_.application_quit();
    for (auto& f : on_pause_or_quit) f();
}

}  // namespace pf
