// Reads the files packaged with the game: paths relative to the data folder ("models/tower.vox").
// Paths that are absolute or lead outside the folder (through ".." or links) are refused.
// Holds only its root path; const operations are safe from any thread; never throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class PackagedFiles {
public:
    PackagedFiles();  // root: default_root()
    explicit PackagedFiles(std::filesystem::path root);

    // PS_DATA_DIR when set, else ./data when it is a folder, else the nearest "data" folder in
    // the executable's folder or one of its parents (the source tree of a build), else "data".
    static std::filesystem::path default_root();
    // The reader the game shares (root: default_root() until set_root is called on it).
    static PackagedFiles& shared();

    void set_root(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    // False for a missing, refused or non-regular file; `error` (when given) says which and why.
    bool exists(std::string_view path, std::string* error = nullptr) const;
    // The whole file, or nullopt with `error` naming the path and the reason.
    std::optional<std::vector<std::uint8_t>> read_bytes(std::string_view path,
                                                        std::string* error = nullptr) const;
    std::optional<std::string> read_text(std::string_view path, std::string* error = nullptr) const;

    // The file's real location when `path` stays inside the root, else nullopt and `error`.
    std::optional<std::filesystem::path> resolve(std::string_view path, std::string& error) const;

private:
    std::filesystem::path root_;
};

}  // namespace pf
