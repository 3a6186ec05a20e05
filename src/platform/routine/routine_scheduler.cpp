/*
 * Runs coroutines from one wait to the next. start() resumes a routine at once; when it awaits
 * something, routine_set_wait() notes the wait on the record in running_ and file_wait() puts it
 * in the frame list, the fixed-step list or a timer heap. resume_frame() and resume_fixed() take
 * records out of these and resume the ones that are due. A finished or stopped record is only
 * queued in dead_; sweep() frees it when no phase is under way, so raw record pointers stay usable
 * during a phase.
 */
#include "platform/routine/routine_scheduler.h"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>

#include "platform/log/log.h"
#include "platform/time/time.h"

namespace pf {
namespace {
RoutineScheduler* g_current = nullptr;
// Tolerance for rounding in timer sums: 0.1 + 0.2 gives an end just above 0.3, which still counts
// as due at 0.3.
constexpr double epsilon = 1e-9;
}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // Only a routine that nobody awaits gets past this line, so a nested one ending does not mark
    // the shared record done.
    if (p.continuation) return p.continuation;  // the parent goes on inline
    if (p.record) p.record->done = true;
    return std::noop_coroutine();
}

// The exception ends here: the routine goes on to its final suspend, so a parent awaiting it
// continues as after a normal return.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log_error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        log_error("routine stopped by an unknown exception");
    }
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    h_.promise().continuation = parent;
    h_.promise().record = parent.promise().record;
    return h_;
}

void routine_set_wait(std::coroutine_handle<> leaf, WaitKind kind, double until,
                      std::function<bool()> condition) {
    auto* s = RoutineScheduler::current();
    RoutineRecord* r = s ? s->running_record() : nullptr;
    if (!r) {
        log_error("a routine waited outside the engine's scheduler");
        return;
    }
    // The innermost frame is what must be resumed; resuming the root would enter a parent that is
    // still awaiting its child.
    r->leaf = leaf;
    r->wait = kind;
    r->until = until;
    r->wait_frame = Time::frame_count();
    r->condition = std::move(condition);
    s->file_wait(*r);
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) {
    routine_set_wait(h, WaitKind::GameSeconds, Time::time() + seconds, {});
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) {
    routine_set_wait(h, WaitKind::RealSeconds, Time::unscaled_time() + seconds, {});
}

RoutineScheduler::RoutineScheduler() { g_current = this; }

RoutineScheduler::~RoutineScheduler() {
    // Runs while g_current is still set, so guards destroyed here can reach the scheduler.
    clear();
    if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::current() { return g_current; }

void RoutineScheduler::file_wait(RoutineRecord& r) {
    // The number also breaks ties: two timers with the same end resume in the order they were
    // filed.
    r.wait_seq = next_seq_++;
    switch (r.wait) {
        case WaitKind::GameSeconds:
            game_timers_.push_back({r.until, r.wait_seq, &r});
            std::push_heap(game_timers_.begin(), game_timers_.end(), std::greater<>());
            break;
        case WaitKind::RealSeconds:
            real_timers_.push_back({r.until, r.wait_seq, &r});
            std::push_heap(real_timers_.begin(), real_timers_.end(), std::greater<>());
            break;
        case WaitKind::FixedStep: fixed_waiters_.push_back(&r); break;
        default: frame_waiters_.push_back(&r); break;
    }
}

RoutineId RoutineScheduler::start(const void* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = next_id_++;
    rec->owner = owner;
    rec->root = routine.release();
    rec->root.promise().record = rec.get();
    rec->leaf = rec->root;
    RoutineRecord* r = rec.get();
    records_.emplace(r->id, std::move(rec));
    // Counted before the first resume, so that a stop_all() for this owner from inside the body
    // finds the routine.
    ++per_owner_[owner];
    resume(*r);
    if (!live(r)) {
        if (!running_ && !in_phase_) sweep();
        return {};
    }
    return RoutineId{r->id};
}

void RoutineScheduler::resume(RoutineRecord& r) {
    // A routine may start another one, so the outer record is put back when the inner one
    // suspends.
    RoutineRecord* outer = running_;
    running_ = &r;
    r.running = true;
    r.wait = WaitKind::None;
    r.condition = nullptr;
    r.leaf.resume();
    r.running = false;
    running_ = outer;
    if (r.root.done()) r.done = true;
    if (!live(&r)) finish(r);
}

void RoutineScheduler::finish(RoutineRecord& r) {
    if (r.running) return;  // destroyed once its own code is off the stack
    // A record can be stopped more than once before the sweep, but is queued once.
    if (std::find(dead_.begin(), dead_.end(), &r) == dead_.end()) dead_.push_back(&r);
}

void RoutineScheduler::stop(RoutineId id) {
    auto it = records_.find(id.value);
    if (it == records_.end()) return;
    it->second->stop_requested = true;
    finish(*it->second);
    if (!running_ && !in_phase_) sweep();
}

void RoutineScheduler::stop_all(const void* owner) {
    auto c = per_owner_.find(owner);
    if (c == per_owner_.end() || c->second == 0) return;
    // finish() only queues, so records_ does not change under this loop.
    for (auto& [id, r] : records_)
        if (r->owner == owner && !r->stop_requested) {
            r->stop_requested = true;
            finish(*r);
        }
    if (!running_ && !in_phase_) sweep();
}

bool RoutineScheduler::is_running(RoutineId id) const {
    auto it = records_.find(id.value);
    return it != records_.end() && live(it->second.get());
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (auto& [id, r] : records_) n += live(r.get());
    return n;
}

size_t RoutineScheduler::count_for(const void* owner) const {
    size_t n = 0;
    for (auto& [id, r] : records_) n += r->owner == owner && live(r.get());
    return n;
}

void RoutineScheduler::sweep() {
    if (dead_.empty()) return;
    auto dead = std::move(dead_);
    dead_.clear();
    // Holds the records until the end, so the guards run by destroy() find the maps, lists and
    // heaps already free of them.
    std::vector<std::unique_ptr<RoutineRecord>> owned;
    for (RoutineRecord* r : dead) {
        if (r->running) {
            dead_.push_back(r);
            continue;
        }
        auto it = records_.find(r->id);
        if (it == records_.end()) continue;
        owned.push_back(std::move(it->second));
        records_.erase(it);
        if (--per_owner_[r->owner] <= 0) per_owner_.erase(r->owner);
    }
    // Drop every filed wait of the dead routines before their frames go.
    std::unordered_set<const RoutineRecord*> owned_set;
    for (auto& o : owned) owned_set.insert(o.get());
    auto gone = [&](const RoutineRecord* r) { return owned_set.count(r) != 0; };
    std::erase_if(frame_waiters_, gone);
    std::erase_if(fixed_waiters_, gone);
    auto drop_timers = [&](std::vector<Timer>& heap) {
        const size_t before = heap.size();
        std::erase_if(heap, [&](const Timer& t) { return gone(t.record); });
        // Removing entries can break the heap order, so it is rebuilt.
        if (heap.size() != before) std::make_heap(heap.begin(), heap.end(), std::greater<>());
    };
    drop_timers(game_timers_);
    drop_timers(real_timers_);
    for (auto& r : owned) r->root.destroy();  // guards in the frames run here
}

void RoutineScheduler::resume_frame() {
    const int64_t frame = Time::frame_count();
    in_phase_ = true;
    // Frame waiters filed before this phase, in the order they waited.
    scratch_.clear();
    // Emptying the list first leaves waits filed by resumed routines for the next call; scratch_
    // only lends its storage.
    scratch_.swap(frame_waiters_);
    std::vector<RoutineRecord*> due = std::move(scratch_);
    scratch_.clear();
    for (RoutineRecord* r : due) {
        if (!live(r)) continue;
        bool ready = false;
        // A wait filed in frame 7 before this phase is not ready in frame 7, but is in frame 8.
        if (r->wait == WaitKind::NextFrame)
            ready = frame > r->wait_frame;
        else if (r->wait == WaitKind::Condition)
            ready = !r->condition || r->condition();
        else
            ready = true;
        if (ready)
            resume(*r);
        else
            frame_waiters_.push_back(r);
    }
    scratch_ = std::move(due);
    // Timers that are due, earliest first. Timers filed while these run wait for the next frame.
    auto run_timers = [&](std::vector<Timer>& heap, WaitKind kind, double now) {
        std::vector<Timer> ready;
        while (!heap.empty() && heap.front().until <= now + epsilon) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            ready.push_back(heap.back());
            heap.pop_back();
        }
        for (const Timer& t : ready) {
            RoutineRecord* r = t.record;
            if (live(r) && r->wait == kind && r->wait_seq == t.seq) resume(*r);
        }
    };
    // The heaps are read after the frame waiters have run, so a zero-second wait filed by one of
    // those ends in this same phase.
    run_timers(game_timers_, WaitKind::GameSeconds, Time::time());
    run_timers(real_timers_, WaitKind::RealSeconds, Time::unscaled_time());
    in_phase_ = false;
    sweep();
}

void RoutineScheduler::resume_fixed() {
    if (fixed_waiters_.empty()) return;
    in_phase_ = true;
    std::vector<RoutineRecord*> due;
    // Swapped out first, so a routine that waits for a fixed step again is resumed by the next
    // call, not this one.
    due.swap(fixed_waiters_);
    for (RoutineRecord* r : due)
        if (live(r) && r->wait == WaitKind::FixedStep) resume(*r);
    in_phase_ = false;
    sweep();
}

// When called from a running routine, this only marks and queues; the frames are destroyed by a
// later sweep.
void RoutineScheduler::clear() {
    for (auto& [id, r] : records_) {
        r->stop_requested = true;
        finish(*r);
    }
    if (!running_ && !in_phase_) sweep();
}

}  // namespace pf
