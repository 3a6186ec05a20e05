// Runs every started routine at its wait's phase. Owned by the Engine; main thread only.
// Waits are filed by kind (frame waiters, game-time and real-time timers, fixed-step waiters)
// so a frame costs only the routines that are due.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/routine/waits.h"

namespace pf {

struct RoutineRecord {
    uint64_t id = 0;
    const void* owner = nullptr;   // the behaviour that started it
    Routine::Handle root;          // owned: destroying it destroys nested frames too
    std::coroutine_handle<> leaf;  // innermost suspended frame, resumed by the scheduler
    WaitKind wait = WaitKind::None;
    uint64_t wait_seq = 0;  // changes with every wait, so stale timer entries are skipped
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
    void clear();         // destroys every routine (engine shutdown)

    RoutineRecord* running_record() const { return running_; }
    // Called by the awaitables through routine_set_wait.
    void file_wait(RoutineRecord& r);

private:
    struct Timer {
        double until;
        uint64_t seq;
        RoutineRecord* record;
        bool operator>(const Timer& o) const {
            return until != o.until ? until > o.until : seq > o.seq;
        }
    };
    void resume(RoutineRecord& r);
    void finish(RoutineRecord& r);
    void sweep();
    bool live(const RoutineRecord* r) const { return !r->done && !r->stop_requested; }

    std::unordered_map<uint64_t, std::unique_ptr<RoutineRecord>> records_;
    std::unordered_map<const void*, int> per_owner_;
    std::vector<RoutineRecord*> frame_waiters_;  // next frame, condition, none
    std::vector<RoutineRecord*> fixed_waiters_;
    std::vector<Timer> game_timers_;  // min-heaps
    std::vector<Timer> real_timers_;
    std::vector<RoutineRecord*> dead_;
    std::vector<RoutineRecord*> scratch_;
    uint64_t next_id_ = 1;
    uint64_t next_seq_ = 1;
    RoutineRecord* running_ = nullptr;
    bool in_phase_ = false;
};

}  // namespace pf
