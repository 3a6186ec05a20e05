/*
 * Builds the save path from XDG_DATA_HOME, then HOME, then the user's entry in the password
 * database, taking only absolute paths. Nothing is created on disk.
 */
#include "platform/store/save_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace pf {

namespace {

constexpr const char* kGameFolder = "pathstrike";

std::filesystem::path home_dir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system names no limit, hence the fixed size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user with no entry gives a return of 0 and a null found, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::filesystem::path default_save_dir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return std::filesystem::path(xdg) / kGameFolder;
    }
    std::filesystem::path home = home_dir();
    if (home.empty()) return {};
    return home / ".local" / "share" / kGameFolder;
}

}  // namespace pf
