#include "platform/jobs/job_system.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.h"

namespace pf::jobs {

namespace detail {

// One queued piece: a whole job, or the batch [begin, end) of a parallel loop. The functions
// live in the job's state, so queueing a piece allocates nothing of its own.
struct Task {
    std::shared_ptr<JobState> state;
    int begin = 0, end = 0;
};

struct JobState {
    std::atomic<int> remaining{0};  // pieces (batches) not finished yet
    std::atomic<bool> done{false};  // set under the pool lock, read anywhere
    std::vector<Task> waiting;      // pieces to queue once this job is done (pool lock)
    std::function<void()> job;      // a single job, or
    std::function<void(int)> body;  // the body of a parallel loop; both dropped once done
    std::shared_ptr<void> keep;     // held for the body until every piece has run
};

}  // namespace detail

namespace {

using detail::JobState;
using detail::Task;

thread_local bool t_is_worker = false;

// First-in first-out queue of pieces in one ring of slots that keeps its storage, so queueing
// allocates only when more pieces wait at once than ever before. Guarded by the pool lock.
class TaskQueue {
public:
    bool empty() const { return size_ == 0; }
    void push_back(Task&& t) {
        if (size_ == slots_.size()) grow();
        slots_[(head_ + size_) & (slots_.size() - 1)] = std::move(t);
        ++size_;
    }
    Task pop_front() {
        Task t = std::move(slots_[head_]);
        head_ = (head_ + 1) & (slots_.size() - 1);
        --size_;
        return t;
    }

private:
    void grow() {
        std::vector<Task> bigger(std::max<std::size_t>(16, 2 * slots_.size()));
        for (std::size_t k = 0; k < size_; ++k)
            bigger[k] = std::move(slots_[(head_ + k) & (slots_.size() - 1)]);
        slots_.swap(bigger);
        head_ = 0;
    }

    std::vector<Task> slots_;  // a power of two long
    std::size_t head_ = 0, size_ = 0;
};

int default_worker_count() {
    const unsigned hw = std::thread::hardware_concurrency();
    return std::max(1, static_cast<int>(hw) - 1);
}

class Pool {
public:
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            shutting_down_ = true;
        }
        work_cv_.notify_all();
        for (auto& w : workers_) w.join();
    }

    // Queues the job's pieces (batches of `batch` indices of [0, count); one piece for a single
    // job) now, or parks them on `dep` until it is done.
    void launch(const std::shared_ptr<JobState>& state, int count, int batch,
                const std::shared_ptr<JobState>& dep) {
        const int pieces = (count - 1) / batch + 1;
        int workers = 0;
        {
            std::lock_guard lock(mutex_);
            workers = count_;
            start_workers_locked();
            ++outstanding_;
            const bool park = dep && !dep->done.load();
            for (int b = 0; b < pieces; ++b) {
                const int begin = b * batch;
                const int end = static_cast<int>(std::min<long long>(count, 1LL * begin + batch));
                if (park)
                    dep->waiting.push_back(Task{state, begin, end});
                else
                    queue_.push_back(Task{state, begin, end});
            }
            if (park) return;
        }
        wake_workers(static_cast<std::size_t>(pieces), workers);
        done_cv_.notify_all();  // threads helping inside complete() may take the new work
    }

    void complete(const std::shared_ptr<JobState>& state) {
        help_until([&] { return state->done.load(); });
    }

    void complete_all() {
        help_until([&] { return outstanding_ == 0; });
    }

    void set_worker_count(int n) {
        n = std::max(1, n);
        if (t_is_worker) {
            log_error("jobs: set_worker_count called from inside a job; ignored");
            return;
        }
        std::vector<std::thread> old;
        {
            std::lock_guard lock(mutex_);
            if (n == count_) return;
            count_ = n;
            ++generation_;
            old.swap(workers_);
        }
        work_cv_.notify_all();
        for (auto& w : old) w.join();
        std::lock_guard lock(mutex_);
        if (!queue_.empty() || outstanding_ > 0) start_workers_locked();
    }

    int worker_count() {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    template <class Done>
    void help_until(Done done) {
        for (;;) {
            std::unique_lock lock(mutex_);
            done_cv_.wait(lock, [&] { return done() || !queue_.empty(); });
            if (done()) return;
            Task task = queue_.pop_front();
            lock.unlock();
            run(task);
        }
    }

    void start_workers_locked() {
        if (!workers_.empty()) return;
        const int gen = generation_;
        for (int i = 0; i < count_; ++i) workers_.emplace_back([this, gen] { worker_loop(gen); });
    }

    void worker_loop(int gen) {
        t_is_worker = true;
        for (;;) {
            std::unique_lock lock(mutex_);
            work_cv_.wait(lock,
                          [&] { return gen != generation_ || !queue_.empty() || shutting_down_; });
            if (gen != generation_) return;
            if (queue_.empty()) return;  // shutting down with nothing left to run
            Task task = queue_.pop_front();
            lock.unlock();
            run(task);
        }
    }

    void run(Task& task) {
        JobState& s = *task.state;
        try {
            if (s.body)
                for (int i = task.begin; i < task.end; ++i) s.body(i);
            else if (s.job)
                s.job();
        } catch (const std::exception& e) {
            log_error(std::string("jobs: a job failed: ") + e.what());
        } catch (...) {
            log_error("jobs: a job failed with an unknown exception");
        }
        finish_piece(task.state);
    }

    void finish_piece(const std::shared_ptr<JobState>& state) {
        if (state->remaining.fetch_sub(1) != 1) return;
        // Every piece has run: release the captures before signalling completion.
        state->job = nullptr;
        state->body = nullptr;
        state->keep = nullptr;
        std::size_t released = 0;
        int workers = 0;
        {
            std::lock_guard lock(mutex_);
            workers = count_;
            state->done.store(true);
            --outstanding_;
            for (auto& p : state->waiting) queue_.push_back(std::move(p));
            released = state->waiting.size();
            state->waiting.clear();
        }
        if (released) wake_workers(released, workers);
        done_cv_.notify_all();
    }

    // One worker per queued piece: waking the whole pool for a one-piece job costs every
    // sleeping worker a trip through the lock for nothing.
    void wake_workers(std::size_t pieces, int workers) {
        if (pieces >= static_cast<std::size_t>(std::max(workers, 1))) {
            work_cv_.notify_all();
            return;
        }
        for (std::size_t k = 0; k < pieces; ++k) work_cv_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable work_cv_;  // workers: work queued, resize or shutdown
    std::condition_variable done_cv_;  // helpers: a job finished or work was queued
    TaskQueue queue_;
    std::vector<std::thread> workers_;
    int count_ = default_worker_count();
    int generation_ = 0;
    long outstanding_ = 0;  // jobs scheduled and not yet done
    bool shutting_down_ = false;
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

bool JobHandle::is_completed() const {
    return !state_ || state_->done.load();
}

void JobHandle::complete() {
    if (!state_ || state_->done.load()) return;
    pool().complete(state_);
}

JobHandle schedule(std::function<void()> job, JobHandle depends_on) {
    auto state = std::make_shared<JobState>();
    state->remaining.store(1);
    state->job = std::move(job);
    pool().launch(state, 1, 1, depends_on.state());
    return JobHandle(state);
}

JobHandle schedule_parallel_for(int count, int batch_size, std::function<void(int index)> body,
                                JobHandle depends_on) {
    if (count <= 0) return schedule(nullptr, std::move(depends_on));
    batch_size = std::max(1, batch_size);
    auto state = std::make_shared<JobState>();
    state->remaining.store((count - 1) / batch_size + 1);
    state->body = std::move(body);
    pool().launch(state, count, batch_size, depends_on.state());
    return JobHandle(state);
}

JobHandle schedule_parallel_for_reusing(JobHandle& previous, int count, int batch_size,
                                        std::function<void(int index)> body,
                                        std::shared_ptr<void> keep_alive) {
    if (count <= 0) return schedule(nullptr);
    batch_size = std::max(1, batch_size);
    std::shared_ptr<JobState> state;
    // Only a finished run that nobody else holds (no queued piece, no other handle) is taken
    // over; its done flag was set under the pool lock, so every piece has left it.
    const std::shared_ptr<JobState>& old = previous.state();
    if (old && old.use_count() == 1 && old->done.load()) {
        state = old;
        state->done.store(false);
    } else {
        state = std::make_shared<JobState>();
    }
    state->remaining.store((count - 1) / batch_size + 1);
    state->body = std::move(body);
    state->keep = std::move(keep_alive);
    pool().launch(state, count, batch_size, nullptr);
    previous = JobHandle(state);
    return previous;
}

void set_worker_count(int n) {
    pool().set_worker_count(n);
}
int worker_count() {
    return pool().worker_count();
}
void complete_all() {
    pool().complete_all();
}

}  // namespace pf::jobs
