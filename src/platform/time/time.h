// Frame and game time (seconds). Main thread only; reset by each Engine at start-up.
#pragma once

#include <cstdint>

namespace pf {

// The engine's clock as behaviours see it. Game time is real time × time scale; fixed steps
// advance game time in steps of fixed_delta_time.
class Time {
public:
    static float delta_time() { return s_.delta; }             // game seconds of this frame
    static float unscaled_delta_time() { return s_.unscaled; }  // real seconds of this frame
    static double time() { return s_.time; }                    // game seconds since start
    static double unscaled_time() { return s_.unscaled_time; }  // real seconds since start
    static double fixed_time() { return s_.fixed_time; }        // game time of the last fixed step
    static float fixed_delta_time() { return s_.fixed_delta; }  // 0.02 s unless changed
    static float time_scale() { return s_.time_scale; }
    static void set_time_scale(float scale);                   // clamped to >= 0
    static int64_t frame_count() { return s_.frame; }
    static int target_frame_rate() { return s_.target_frame_rate; }  // -1: as fast as possible
    static void set_target_frame_rate(int fps) { s_.target_frame_rate = fps; }
    static bool in_fixed_step() { return s_.in_fixed; }

    // Engine side.
    static void reset();
    // Begins a frame of `real_seconds` (clamped to max_frame_time); returns the number of fixed
    // steps due this frame.
    static int begin_frame(double real_seconds);
    static void begin_fixed_step();
    static void end_fixed_step();
    static constexpr double max_frame_time = 1.0 / 3.0;
    static constexpr int max_fixed_steps = 8;

private:
    struct State {
        float delta = 0, unscaled = 0, fixed_delta = 0.02f, time_scale = 1;
        double time = 0, unscaled_time = 0, fixed_time = 0, fixed_accumulator = 0;
        int64_t frame = 0;
        int target_frame_rate = -1;
        bool in_fixed = false;
        float saved_delta = 0;
    };
    static State s_;
};

}  // namespace pf
