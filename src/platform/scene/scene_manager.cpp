/*
 * Switches the world from one scene of the build list to another. load_scene() and
 * reload_active_scene() only note an index, and load_scene_async() reads and parses the file on a
 * worker thread; the switch they ask for happens in apply_pending(), which reaches build_scene()
 * for both kinds. read_build_list() has to come first, as an index counts from 0 in the list it
 * fills.
 */
#include "platform/scene/scene_manager.h"

#include "platform/content/asset_cache.h"
#include "platform/content/content_files.h"
#include "platform/content/scene_loader.h"
#include "platform/core/scoped_state.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace pf {

AsyncSceneLoad::~AsyncSceneLoad() {
    // The worker writes into this object through a raw pointer, and destroying a joinable
    // std::thread ends the program.
    if (worker_.joinable()) worker_.join();
}

float AsyncSceneLoad::progress() const {
    if (done_) return 1.0f;
    return parsed_ ? 0.9f : 0.1f;
}

SceneManager::SceneManager(World& world) : world_(world) {}

SceneManager::~SceneManager() = default;

bool SceneManager::read_build_list(LoadContext& ctx) {
    auto json = load_json_file("build.json", ctx);
    if (!json) return false;
    scenes_.clear();
    if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
        ctx.error_at("/scenes", "expected a list of scene files");
        return false;
    }
    const auto& list = (*json)["scenes"];
    if (list.empty()) {
        ctx.error_at("/scenes", "the build list names no scenes");
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string()) {
            ctx.error_at("/scenes/" + std::to_string(i), "expected a scene file name");
            return false;
        }
        scenes_.push_back(list[i].get<std::string>());
    }
    return true;
}

int SceneManager::index_of(const std::string& path) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i] == path) return int(i);
    return -1;
}

void SceneManager::load_scene(int index) {
    if (index < 0 || index >= scene_count()) {
        log_error("no scene with build index " + std::to_string(index));
        return;
    }
    // A later request replaces this one until apply_pending() takes it.
    pending_ = index;
}

void SceneManager::reload_active_scene() {
    if (active_ >= 0) pending_ = active_;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::load_scene_async(int index) {
    auto load = std::make_shared<AsyncSceneLoad>();
    load->index_ = index;
    if (index < 0 || index >= scene_count()) {
        log_error("no scene with build index " + std::to_string(index));
        load->done_ = true;
        return load;
    }
    const std::string path = scene_path(index);
    AsyncSceneLoad* raw = load.get();
    // The thread gets a raw pointer, not a share: if it held the last one, the destructor would
    // join the thread from itself.
    raw->worker_ = std::thread([raw, path] {
        std::string error;
        auto text = read_content_text(path, error);
        if (text) {
            raw->json_ = parse_content_json(*text, raw->error_);
        } else {
            raw->error_ = error;
        }
        // Set last, as apply_pending() takes it to mean that json_ or error_ is ready.
        raw->parsed_ = true;
    });
    async_ = load;
    return load;
}

bool SceneManager::build_scene(int index, const std::optional<nlohmann::json>& json,
                               const std::string& error) {
    world_.destroy_all(true);
    reset_scoped_state(StateLifetime::Scene);
    // Set before the content is checked, so a scene that fails is still the active one and
    // reload_active_scene() can try it again.
    active_ = index;
    active_name_ = scene_path(index);
    ++loads_;
    LoadContext ctx(active_name_);
    last_errors_.clear();
    if (!json) {
        ctx.error_at("", error);
    } else {
        load_scene_objects(world_, *json, ctx);
    }
    last_errors_ = ctx.errors();
    if (!ctx.ok()) {
        for (auto& line : distinct_error_lines(ctx.errors())) log_error(line);
        log_error("scene \"" + active_name_ + "\" not started: its content has errors");
        return false;
    }
    return true;
}

bool SceneManager::load_now(int index) {
    if (index < 0 || index >= scene_count()) {
        log_error("no scene with build index " + std::to_string(index));
        return false;
    }
    LoadContext file_ctx(scene_path(index));
    auto json = load_json_file(scene_path(index), file_ctx);
    // Only the first file error is passed on; build_scene() reports it after the old scene is
    // gone.
    std::string error = file_ctx.ok() ? "" : file_ctx.errors().front().message;
    return build_scene(index, json, error);
}

void SceneManager::apply_pending() {
    // A parsed background load that may activate goes first and drops a plain request waiting
    // beside it.
    if (async_ && async_->parsed_ && async_->allow_activation) {
        auto load = std::move(async_);
        async_.reset();
        if (load->worker_.joinable()) load->worker_.join();
        // Cleared before the build, so a request made during it is kept for the next call.
        pending_ = -1;
        build_scene(load->index_, load->json_, load->error_);
        load->done_ = true;
        return;
    }
    if (pending_ >= 0) {
        const int index = pending_;
        pending_ = -1;
        // A background load still held by the scene being replaced belongs to it: abandoned.
        if (async_) {
            auto held = std::move(async_);
            async_.reset();
            // Waits for the worker, then done_ is set so that other holders see progress 1.
            if (held->worker_.joinable()) held->worker_.join();
            held->done_ = true;
        }
        load_now(index);
    }
}

}  // namespace pf
