// Awaitables for timed routines: one frame, game seconds, real seconds, a condition, a fixed
// step. Main thread only; valid only inside a routine started by the engine.
#pragma once

#include <coroutine>
#include <functional>

#include "platform/routine/routine.h"

namespace pf {

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Condition, FixedStep };

// Shared by every awaitable: records the wait on the running routine and suspends.
void routine_set_wait(std::coroutine_handle<> leaf, WaitKind kind, double until,
                      std::function<bool()> condition);

// Resumes at the next frame's routine phase: always spans exactly one frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { routine_set_wait(h, WaitKind::NextFrame, 0, {}); }
    void await_resume() const noexcept {}
};

// Resumes once game time has advanced by `seconds` (scaled by the time scale). Zero or less
// finishes in the same frame's routine phase when awaited before it.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Like WaitSeconds in real (unscaled) seconds: runs on while the game is slowed or paused.
struct WaitRealSeconds {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resumes in the first routine phase where `condition` returns true (checked once per frame).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition && condition(); }
    void await_suspend(std::coroutine_handle<> h) {
        routine_set_wait(h, WaitKind::Condition, 0, std::move(condition));
    }
    void await_resume() const noexcept {}
};

// Resumes right after the next fixed step's callbacks and physics.
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { routine_set_wait(h, WaitKind::FixedStep, 0, {}); }
    void await_resume() const noexcept {}
};

}  // namespace pf
