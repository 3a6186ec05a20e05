// pathstrike: the game's program. Sets up the engine services from the command line, then
// runs the window or the headless loop.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/data_folder.h"
#include "app/options.h"
#include "app/state_dump.h"
#include "framework/level_manager.h"
#include "platform/content/content_files.h"
#include "platform/content/validate.h"
#include "platform/core/engine.h"
#include "platform/files/packaged_files.h"
#include "platform/input/scripted_input.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/vox/vox_info.h"

namespace fs = std::filesystem;

namespace {

int run_validate(const std::string& data_dir) {
    auto errors = pf::validate_content(data_dir);
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.text().c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "validate: %zu error(s) in %s\n", errors.size(), data_dir.c_str());
        return 1;
    }
    std::printf("validate: all content in %s loads\n", data_dir.c_str());
    return 0;
}

int scene_index(pf::SceneManager& scenes, const std::string& name) {
    if (name.empty()) return 0;
    for (int i = 0; i < scenes.scene_count(); ++i) {
        const std::string& p = scenes.scene_path(i);
        if (p == name || p == "scenes/" + name + ".json" || fs::path(p).stem() == name) return i;
    }
    char* end = nullptr;
    long v = std::strtol(name.c_str(), &end, 10);
    if (*end == 0 && v >= 0 && v < scenes.scene_count()) return int(v);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opt;
    std::string error;
    if (!parse_options(argc, argv, opt, error)) {
        std::fprintf(stderr, "pathstrike: %s\n%s", error.c_str(), usage_text());
        return 2;
    }
    if (opt.help) {
        std::printf("%s", usage_text());
        return 0;
    }
    if (!opt.vox_info_file.empty()) {
        std::ostringstream out;
        const int rc = pf::vox::vox_info_main(opt.vox_info_file, out);
        std::fputs(out.str().c_str(), rc == 0 ? stdout : stderr);
        return rc;
    }

    const std::string data_dir = find_data_folder(opt.data_dir, argv[0]);
    pf::PackagedFiles files(data_dir);
    pf::set_content_reader([&files](const std::string& path, std::string& err) {
        return files.read_text(path, &err);
    });
    if (opt.validate) return run_validate(data_dir);

    // Progress store and log in the save folder.
    const std::string save_dir = opt.save_dir.empty() ? default_save_folder() : opt.save_dir;
    std::error_code ec;
    fs::create_directories(save_dir, ec);
    if (!pf::log_open_file((fs::path(save_dir) / "pathstrike.log").string()))
        pf::log_warning("cannot write the log file in " + save_dir);
    std::unique_ptr<pf::KeyValueStore> store = pf::KeyValueStore::open(save_dir);
    pf::PlayerPrefs::use(store.get());
    Tarsel::LevelManager::EnsureLoaded();

    pf::EngineOptions eo;
    eo.headless = true;
    eo.seed = opt.seed;
    eo.data_dir = data_dir;
    pf::Engine engine(eo);
    engine.on_pause_or_quit.push_back([&store] { store->save(); });

    pf::LoadContext build_ctx("build.json");
    if (!engine.scenes().read_build_list(build_ctx)) {
        for (auto& e : build_ctx.errors()) pf::log_error(e.text());
        return 1;
    }
    const int start = scene_index(engine.scenes(), opt.scene);
    if (start < 0) {
        pf::log_error("no scene named \"" + opt.scene + "\" in build.json");
        return 2;
    }
    if (!engine.scenes().load_now(start)) return 1;

    // Input: a replay, optionally recorded again.
    std::unique_ptr<pf::ScriptedInput> replay;
    if (!opt.replay_file.empty()) {
        std::ifstream in(opt.replay_file);
        if (!in) {
            pf::log_error("cannot read the replay file " + opt.replay_file);
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = pf::ScriptedInput::parse_replay(text.str(), error);
        if (!parsed) {
            pf::log_error(opt.replay_file + ": " + error);
            return 2;
        }
        replay = std::make_unique<pf::ScriptedInput>(std::move(*parsed));
    } else {
        replay = std::make_unique<pf::ScriptedInput>();
    }
    std::unique_ptr<pf::RecordingInput> recorder;
    pf::InputSource* source = replay.get();
    if (!opt.record_file.empty()) {
        recorder = std::make_unique<pf::RecordingInput>(*replay, opt.record_file);
        if (!recorder->ok()) {
            pf::log_error("cannot write the record file " + opt.record_file);
            return 2;
        }
        source = recorder.get();
    }
    engine.set_input_source(source);

    if (!opt.headless && !opt.demo)
        pf::log("pathstrike: no window support in this build yet; running headless");

    int64_t frames = opt.frames.value_or(-1);
    if (!opt.frames && !opt.seconds) frames = opt.demo ? 600 : 300;
    if (opt.seconds)
        engine.run_seconds(*opt.seconds);
    else
        engine.run_frames(frames);
    engine.quit();

    auto state = dump_state(engine);
    const uint64_t hash = state_hash(state);
    if (!opt.dump_state_file.empty()) {
        std::ofstream out(opt.dump_state_file);
        state["hash"] = hash;
        out << state.dump(2) << "\n";
        if (!out) pf::log_error("cannot write the state file " + opt.dump_state_file);
    }
    std::printf("headless: %lld frames, %.2f game seconds, scene %s, state hash %016llx\n",
                (long long)pf::Time::frame_count(), pf::Time::time(),
                engine.scenes().active_scene_name().c_str(), (unsigned long long)hash);
    store->save();
    pf::PlayerPrefs::use(nullptr);
    return 0;
}
