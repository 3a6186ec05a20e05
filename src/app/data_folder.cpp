#include "app/data_folder.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string find_data_folder(const std::string& given, const char* argv0) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("PS_DATA_DIR"); env && *env) return env;
    std::error_code ec;
    if (fs::is_regular_file("data/build.json", ec)) return "data";
    // build/<preset>/src/app/pathstrike → the source tree's data/.
    if (!argv0) argv0 = "/proc/self/exe";
    fs::path exe = fs::weakly_canonical(fs::read_symlink("/proc/self/exe", ec), ec);
    if (exe.empty()) exe = fs::weakly_canonical(fs::path(argv0), ec);
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::is_regular_file(p / "data" / "build.json", ec)) return (p / "data").string();
    return "data";
}

std::string default_save_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "pathstrike").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "pathstrike").string();
    return ".pathstrike";
}
