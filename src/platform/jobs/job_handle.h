// Completion handle of a scheduled worker job. Cheap to copy (shared state); any thread may poll
// it, complete() may be called from any thread and from inside other jobs.
#pragma once

#include <memory>

namespace pf::jobs {

namespace detail {
struct JobState;
}

class JobHandle {
public:
    JobHandle() = default;
    explicit JobHandle(std::shared_ptr<detail::JobState> state) : state_(std::move(state)) {}

    // True once the job (every batch of a parallel-for) has finished. An empty handle is complete.
    bool is_completed() const;
    // Blocks until the job has finished, running queued work on the calling thread meanwhile so
    // that waiting never deadlocks the pool. Calling it again, or on an empty handle, returns at
    // once.
    void complete();
    // False for a default-constructed handle (nothing was scheduled).
    bool valid() const { return state_ != nullptr; }

    const std::shared_ptr<detail::JobState>& state() const { return state_; }

private:
    std::shared_ptr<detail::JobState> state_;
};

}  // namespace pf::jobs
