// The command line of the game. Parsing only; main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct AppOptions {
    bool headless = false;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    double frame_time = 1.0 / 60.0;  // headless frame length, seconds
    std::string replay_file;
    std::string record_file;
    std::string dump_state_file;
    uint64_t seed = 1;
    std::string save_dir;
    std::string data_dir;
    bool validate = false;
    std::string scene;
    int window_width = 540, window_height = 960;
    std::string screenshot_dir;
    int screenshot_every = 60;
    std::string vox_info_file;
    bool autoplay = false;
    int levels = 1;
    bool demo = false;     // see make_demo()
    bool verbose = false;  // notices that are quiet by default (the attribution key)
    bool gles = false;  // ask for OpenGL ES 3.0 before desktop GL
    bool help = false;
};

// Fills `out`; on a bad command line returns false with `error` naming the option and what it
// expects, in one line.
bool parse_options(int argc, char** argv, AppOptions& out, std::string& error);
const char* usage_text();
// Turns the options into the headless demo: the autoplayer plays three levels without a window
// (or `levels` when `keep_levels`).
void make_demo(AppOptions& options, bool keep_levels);
