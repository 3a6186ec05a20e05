// Runs the game program (PS_GAME_PROGRAM) from the source folder with the offscreen video and
// dummy audio drivers, and collects its standard output and exit code. Blocking; any thread.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>

struct GameRun {
    int exit_code = -1;
    std::string output;
};

// `args`: the program's command line after its name (not quoted for the shell).
inline GameRun run_game(const std::string& args) {
    const char* source = std::getenv("PS_SOURCE_DIR");
    const std::string cmd = std::string("cd '") + (source ? source : ".") +
                            "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            PS_GAME_PROGRAM + "' " + args + " 2>/dev/null";
    GameRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), int(buf.size()), pipe)) r.output += buf.data();
    const int status = pclose(pipe);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
