#include "app/path_checks.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A file this run will write: its folder must exist and the path must not be a folder.
std::string writable_file(const char* option, const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    if (fs::is_directory(path, ec))
        return std::string(option) + ": " + path + " is a folder, expected a file name";
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
        return std::string(option) + ": the folder " + parent.string() + " does not exist";
    return {};
}

// A folder this run will write into: made when missing; an existing file is refused.
std::string writable_folder(const char* option, const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec))
        return std::string(option) + ": " + path + " is a file, expected a folder";
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path))
        return std::string(option) + ": cannot make the folder " + path;
    return {};
}

}  // namespace

std::string check_option_paths(const AppOptions& o) {
    std::error_code ec;
    if (!o.replay_file.empty()) {
        if (!fs::exists(o.replay_file, ec)) return "--replay: no file " + o.replay_file;
        if (!fs::is_regular_file(o.replay_file, ec))
            return "--replay: " + o.replay_file + " is not a file, expected a replay file";
    }
    // Folders first: the files may be written into them.
    std::string problem = writable_folder("--save-dir", o.save_dir);
    if (problem.empty()) problem = writable_folder("--screenshot", o.screenshot_dir);
    if (problem.empty()) problem = writable_file("--record", o.record_file);
    if (problem.empty()) problem = writable_file("--dump-state", o.dump_state_file);
    return problem;
}
