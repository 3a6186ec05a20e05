// Scenes by build index (data/build.json), loaded at the end of a frame; background loads whose
// activation is held until released. Owned by the Engine; main thread only (a background load
// reads and parses on a worker thread).
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/load_context.h"

namespace pf {

class World;

// A background scene load. Progress stops at 0.9 until allow_activation is set; the scene
// then replaces the current one at the end of that frame.
class AsyncSceneLoad {
public:
    ~AsyncSceneLoad();
    float progress() const;
    bool is_done() const { return done_; }
    bool allow_activation = true;
    int build_index() const { return index_; }

private:
    friend class SceneManager;
    int index_ = -1;
    std::thread worker_;
    std::atomic<bool> parsed_{false};
    bool done_ = false;
    std::optional<nlohmann::json> json_;
    std::string error_;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Reads data/build.json ({"scenes": ["scenes/start.json", ...]}).
    bool read_build_list(LoadContext& ctx);
    int scene_count() const { return int(scenes_.size()); }
    const std::string& scene_path(int index) const { return scenes_.at(size_t(index)); }
    int index_of(const std::string& path) const;

    // Requests: applied at the end of the frame.
    void load_scene(int build_index);
    void reload_active_scene();
    std::shared_ptr<AsyncSceneLoad> load_scene_async(int build_index);

    // Loads at once (start-up and tests). False when the scene has errors (logged); the world
    // is then left empty of scene objects.
    bool load_now(int build_index);
    int active_scene_index() const { return active_; }
    const std::string& active_scene_name() const { return active_name_; }
    int loads_completed() const { return loads_; }
    const std::vector<ContentError>& last_errors() const { return last_errors_; }

    // End of frame: carries out a requested load.
    void apply_pending();
    bool has_pending() const { return pending_ >= 0 || bool(async_); }

private:
    bool build_scene(int index, const std::optional<nlohmann::json>& json, const std::string& error);
    World& world_;
    std::vector<std::string> scenes_;
    int active_ = -1;
    std::string active_name_;
    int pending_ = -1;
    int loads_ = 0;
    std::shared_ptr<AsyncSceneLoad> async_;
    std::vector<ContentError> last_errors_;
};

}  // namespace pf
