// The running game: world, scenes, time, input, routines and the frame order. One Engine at a
// time (tests make one each); main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/world.h"
#include "platform/input/input_source.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/scene/scene_manager.h"

namespace pf {

struct EngineOptions {
    bool headless = true;
    double fixed_frame_time = 1.0 / 60.0;  // headless frame length, seconds
    uint64_t seed = 1;
    std::string data_dir;  // empty: the default packaged data folder
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    World& world() { return world_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    const EngineOptions& options() const { return options_; }

    void set_input_source(InputSource* source) { input_ = source; }
    InputSource* input_source() const { return input_; }
    void add_system(EngineSystem* system);
    void remove_system(EngineSystem* system);

    // One frame of the given real length (headless runs pass the fixed frame time).
    void frame(double real_seconds);
    void step() { frame(options_.fixed_frame_time); }
    void run_frames(int64_t frames);
    void run_seconds(double game_seconds);

    // Focus lost or regained, and quitting: callbacks, then hooks (the store saves).
    void application_pause(bool paused);
    void quit();
    bool quit_requested() const { return quit_requested_; }
    void request_quit() { quit_requested_ = true; }
    std::vector<std::function<void()>> on_pause_or_quit;  // e.g. save the store

private:
    // Tells the systems of every scene built since they last heard (scene_loaded).
    void announce_loads();

    EngineOptions options_;
    RoutineScheduler routines_;
    World world_;
    SceneManager scenes_;
    InputSource* input_ = nullptr;
    std::vector<EngineSystem*> systems_;
    std::vector<PointerEvent> events_;
    bool quit_requested_ = false;
    bool quit_done_ = false;
    int loads_announced_ = 0;  // scene loads the systems have been told of
};

}  // namespace pf
