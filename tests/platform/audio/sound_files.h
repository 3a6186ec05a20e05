// Reads the shipped sound definitions for tests (the game hands bytes over the same way).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/clip_library.h"

inline std::vector<pf::audio::SoundFile> shipped_sound_files() {
    const char* root = std::getenv("PS_SOURCE_DIR");
    std::filesystem::path dir = std::filesystem::path(root ? root : ".") / "data" / "sounds";
    std::vector<pf::audio::SoundFile> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files.push_back({"sounds/" + e.path().filename().string(), ss.str()});
    }
    return files;
}
