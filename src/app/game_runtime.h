// Everything one run of the game needs, set up from the command line: packaged files, the
// progress store, the engine with its systems (physics, interface, graphics, ...), the window
// or the headless loop, and the input source. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"

class GameRuntime {
public:
    explicit GameRuntime(AppOptions options);
    ~GameRuntime();
    // Runs until quit (window) or the frame/second budget (headless); the exit code.
    int run();

private:
    struct Parts;
    AppOptions opt_;
    std::unique_ptr<Parts> p_;
};
