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
    // With --autoplay: levels with an outcome and levels won, after run().
    int autoplay_played() const { return autoplay_played_; }
    int autoplay_won() const { return autoplay_won_; }

private:
    struct Parts;
    AppOptions opt_;
    std::unique_ptr<Parts> p_;
    int autoplay_played_ = 0;
    int autoplay_won_ = 0;
};
