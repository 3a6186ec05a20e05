// Runs every started routine at its wait's phase. Owned by the Engine; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/routine/waits.h"

namespace pf {

struct RoutineRecord {
    uint64_t id = 0;
    const void* owner = nullptr;  // the behaviour that started it
    Routine::Handle root;         // owned: destroying it destroys nested frames too
    std::coroutine_handle<> leaf;  // innermost suspended frame, resumed by the scheduler
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t wait_frame = 0;
    std::function<bool()> condition;
    bool running = false;
    bool stop_requested = false;
    bool done = false;
};

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    static RoutineScheduler* current();  // the scheduler of the running engine

    // Runs the routine at once until its first wait, then keeps it. Returns an empty id when it
    // finished before waiting.
    RoutineId start(const void* owner, Routine routine);
    void stop(RoutineId id);
    void stop_all(const void* owner);
    bool is_running(RoutineId id) const;
    size_t count() const;
    size_t count_for(const void* owner) const;

    void resume_frame();  // step 5: frames, seconds and conditions
    void resume_fixed();  // after each fixed step
    void clear();         // destroys every routine (engine shutdown, scene change)

    RoutineRecord* running_record() const { return running_; }

private:
    void resume(RoutineRecord& r);
    void sweep();
    std::vector<std::unique_ptr<RoutineRecord>> records_;
    uint64_t next_id_ = 1;
    RoutineRecord* running_ = nullptr;
    bool in_phase_ = false;
};

}  // namespace pf
