#include "platform/routine/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "platform/log/log.h"
#include "platform/time/time.h"

namespace pf {
namespace {
RoutineScheduler* g_current = nullptr;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;  // the parent goes on inline
    if (p.record) p.record->done = true;
    return std::noop_coroutine();
}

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
    r->leaf = leaf;
    r->wait = kind;
    r->until = until;
    r->wait_frame = Time::frame_count();
    r->condition = std::move(condition);
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) {
    routine_set_wait(h, WaitKind::GameSeconds, Time::time() + seconds, {});
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) {
    routine_set_wait(h, WaitKind::RealSeconds, Time::unscaled_time() + seconds, {});
}

RoutineScheduler::RoutineScheduler() { g_current = this; }

RoutineScheduler::~RoutineScheduler() {
    clear();
    if (g_current == this) g_current = nullptr;
}

RoutineScheduler* RoutineScheduler::current() { return g_current; }

RoutineId RoutineScheduler::start(const void* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = next_id_++;
    rec->owner = owner;
    rec->root = routine.release();
    rec->root.promise().record = rec.get();
    rec->leaf = rec->root;
    RoutineRecord* r = rec.get();
    records_.push_back(std::move(rec));
    resume(*r);
    if (r->done || r->stop_requested) {
        if (!running_ && !in_phase_) sweep();
        return {};
    }
    return RoutineId{r->id};
}

void RoutineScheduler::resume(RoutineRecord& r) {
    RoutineRecord* outer = running_;
    running_ = &r;
    r.running = true;
    r.wait = WaitKind::None;
    r.condition = nullptr;
    auto leaf = r.leaf;
    leaf.resume();
    r.running = false;
    running_ = outer;
    if (r.root.done()) r.done = true;
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& r : records_)
        if (r->id == id.value) r->stop_requested = true;
    if (!running_ && !in_phase_) sweep();
}

void RoutineScheduler::stop_all(const void* owner) {
    for (auto& r : records_)
        if (r->owner == owner) r->stop_requested = true;
    if (!running_ && !in_phase_) sweep();
}

bool RoutineScheduler::is_running(RoutineId id) const {
    for (auto& r : records_)
        if (r->id == id.value) return !r->done && !r->stop_requested;
    return false;
}

size_t RoutineScheduler::count() const {
    return size_t(std::count_if(records_.begin(), records_.end(),
                                [](auto& r) { return !r->done && !r->stop_requested; }));
}

size_t RoutineScheduler::count_for(const void* owner) const {
    return size_t(std::count_if(records_.begin(), records_.end(), [owner](auto& r) {
        return r->owner == owner && !r->done && !r->stop_requested;
    }));
}

void RoutineScheduler::sweep() {
    // A routine cannot be destroyed while its own code is on the stack; it goes at its next wait.
    std::vector<std::unique_ptr<RoutineRecord>> dead;
    auto it = std::stable_partition(records_.begin(), records_.end(), [](auto& r) {
        return !(r->done || r->stop_requested) || r->running;
    });
    for (auto i = it; i != records_.end(); ++i) dead.push_back(std::move(*i));
    records_.erase(it, records_.end());
    for (auto& r : dead) r->root.destroy();  // guards in the frames run here
}

void RoutineScheduler::resume_frame() {
    const int64_t frame = Time::frame_count();
    const double now = Time::time();
    const double real_now = Time::unscaled_time();
    // Routines started during this phase run their first step at start and are not resumed
    // again before the next frame.
    const size_t n = records_.size();
    in_phase_ = true;
    std::vector<RoutineRecord*> due;
    due.reserve(n);
    for (size_t i = 0; i < n; ++i) due.push_back(records_[i].get());
    for (RoutineRecord* r : due) {
        if (r->done || r->stop_requested) continue;
        bool ready = false;
        switch (r->wait) {
            case WaitKind::NextFrame: ready = frame > r->wait_frame; break;
            case WaitKind::GameSeconds: ready = now >= r->until - 1e-9; break;
            case WaitKind::RealSeconds: ready = real_now >= r->until - 1e-9; break;
            case WaitKind::Condition: ready = !r->condition || r->condition(); break;
            case WaitKind::None: ready = true; break;
            case WaitKind::FixedStep: ready = false; break;
        }
        if (ready) resume(*r);
    }
    in_phase_ = false;
    sweep();
}

void RoutineScheduler::resume_fixed() {
    const size_t n = records_.size();
    in_phase_ = true;
    std::vector<RoutineRecord*> due;
    for (size_t i = 0; i < n; ++i)
        if (records_[i]->wait == WaitKind::FixedStep) due.push_back(records_[i].get());
    for (RoutineRecord* r : due)
        if (!r->done && !r->stop_requested && r->wait == WaitKind::FixedStep) resume(*r);
    in_phase_ = false;
    sweep();
}

void RoutineScheduler::clear() {
    for (auto& r : records_) r->stop_requested = true;
    if (!running_ && !in_phase_) sweep();
}

}  // namespace pf

