/*
 * Finds the data folder and reads files below it. The root is either given or worked out by
 * default_root; resolve turns a requested path into a real one, and exists and read_bytes go
 * through it before they touch a file, with read_text built on read_bytes. Failures come back as a
 * message rather than an exception, which is why the std::filesystem calls that reach the disk
 * take an error_code.
 */
#include "platform/files/packaged_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace pf {

namespace {

namespace fs = std::filesystem;

std::string quoted(std::string_view path) {
    return "\"" + std::string(path) + "\"";
}

// Empty on failure, which makes the upward search in default_root end before it starts.
fs::path executable_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

bool is_dir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Reads a whole regular file into `out` (any byte container).
template <typename Container>
bool read_whole(const fs::path& file, Container& out, std::string& reason) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        reason = std::strerror(errno);
        return false;
    }
    out.clear();
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        out.insert(out.end(), buffer, buffer + n);
    }
    // A zero count can mean end of file or an error, so ferror decides, and it must be asked
    // before fclose ends the stream. On failure `out` may hold part of the file.
    bool ok = !std::ferror(f);
    if (!ok) reason = "a read failed";
    std::fclose(f);
    return ok;
}

}  // namespace

PackagedFiles::PackagedFiles() : root_(default_root()) {}

PackagedFiles::PackagedFiles(fs::path root) : root_(std::move(root)) {}

fs::path PackagedFiles::default_root() {
    // Taken as it is, without a check that the folder exists; resolve reports a missing one. An
    // empty value counts as unset.
    if (const char* env = std::getenv("PS_DATA_DIR"); env && env[0] != '\0') return env;
    if (is_dir("data")) {
        std::error_code ec;
        fs::path here = fs::absolute("data", ec);
        return ec ? fs::path("data") : here;
    }
    // A build keeps the program in build/<preset>/src/app/: the source tree's data/ is above it.
    fs::path dir = executable_dir();
    // Tries the program's folder and up to five parents. From /w/build/dev/src/app, the folder
    // /w/data is found at up = 4.
    for (int up = 0; up < 6 && !dir.empty(); ++up) {
        if (is_dir(dir / "data")) return dir / "data";
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return "data";
}

PackagedFiles& PackagedFiles::shared() {
    static PackagedFiles files;
    return files;
}

void PackagedFiles::set_root(fs::path root) {
    root_ = std::move(root);
}

// Checks twice: first the path as written, then the real location after links are followed. A
// missing file still resolves, so callers test for it themselves.
std::optional<fs::path> PackagedFiles::resolve(std::string_view path, std::string& error) const {
    if (path.empty()) {
        error = "Packaged files: an empty path was asked for.";
        return std::nullopt;
    }
    // The C file functions end a path at the first NUL, so the file opened would differ from the
    // path checked.
    if (path.find('\0') != std::string_view::npos) {
        error = "Packaged files: refused a path with a NUL character: " + quoted(path) + ".";
        return std::nullopt;
    }
    fs::path relative(path);
    if (relative.is_absolute() || relative.has_root_name()) {
        error = "Packaged files: refused the absolute path " + quoted(path) +
                "; paths are relative to the data folder.";
        return std::nullopt;
    }
    fs::path normal = relative.lexically_normal();
    // Normalizing moves surplus ".." elements to the front: "a/../b" becomes "b", while
    // "a/../../b" becomes "../b" and is refused. A whole element is compared, so a name such as
    // "..b" passes.
    if (!normal.empty() && *normal.begin() == "..") {
        error = "Packaged files: refused " + quoted(path) + ": it leads outside the data folder.";
        return std::nullopt;
    }
    std::error_code ec;
    fs::path root = fs::canonical(root_, ec);
    if (ec) {
        error = "Packaged files: the data folder " + root_.string() + " cannot be used (" +
                ec.message() + "), so " + quoted(path) + " cannot be read.";
        return std::nullopt;
    }
    // Follows every link that exists; what is left of a missing path is kept as written.
    fs::path real = fs::weakly_canonical(root / normal, ec);
    if (ec) {
        error = "Packaged files: cannot resolve " + quoted(path) + ": " + ec.message() + ".";
        return std::nullopt;
    }
    // With the root /d/data, /d/data/m/a gives "m/a", but a link to /e/a gives "../../e/a" and is
    // refused.
    fs::path inside = real.lexically_relative(root);
    if (real != root && (inside.empty() || *inside.begin() == ".." || inside.is_absolute())) {
        error = "Packaged files: refused " + quoted(path) +
                ": a link inside the data folder points outside it.";
        return std::nullopt;
    }
    return real;
}

bool PackagedFiles::exists(std::string_view path, std::string* error) const {
    std::string why;
    auto real = resolve(path, why);
    if (real) {
        std::error_code ec;
        if (fs::is_regular_file(*real, ec)) return true;
        why = "Packaged files: no file " + quoted(path) + " in " + root_.string() + ".";
    }
    if (error) *error = why;
    return false;
}

std::optional<std::vector<std::uint8_t>> PackagedFiles::read_bytes(std::string_view path,
                                                                   std::string* error) const {
    std::string why;
    auto real = resolve(path, why);
    if (real) {
        std::error_code ec;
        auto status = fs::status(*real, ec);
        if (!fs::exists(status)) {
            why = "Packaged files: no file " + quoted(path) + " in " + root_.string() + ".";
        } else if (!fs::is_regular_file(status)) {
            why = "Packaged files: " + quoted(path) + " is not a regular file.";
        } else {
            std::vector<std::uint8_t> bytes;
            std::string reason;
            if (read_whole(*real, bytes, reason)) return bytes;
            why = "Packaged files: could not read " + quoted(path) + ": " + reason + ".";
        }
    }
    if (error) *error = why;
    return std::nullopt;
}

// Bytes are copied unchanged, with no newline or encoding conversion; an empty file gives an empty
// string, not nullopt.
std::optional<std::string> PackagedFiles::read_text(std::string_view path,
                                                    std::string* error) const {
    auto bytes = read_bytes(path, error);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace pf
