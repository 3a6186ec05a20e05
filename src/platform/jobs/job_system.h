// Worker jobs: a pool of std::thread workers running queued functions. Scheduling is thread-safe.
// Jobs own what their functions capture; an exception thrown by a job is logged and swallowed.
#pragma once

#include <functional>
#include <memory>

#include "platform/jobs/job_handle.h"

namespace pf::jobs {

// Queues `job`; it starts once `depends_on` has completed (at once for an empty handle).
JobHandle schedule(std::function<void()> job, JobHandle depends_on = {});

// Runs body(i) for every i in [0, count) exactly once, split into batches of `batch_size`
// consecutive indices (values below 1 mean 1) that may run on different workers at the same time.
// count <= 0 gives a handle that completes as soon as `depends_on` does.
JobHandle schedule_parallel_for(int count, int batch_size, std::function<void(int index)> body,
                                JobHandle depends_on = {});

// As schedule_parallel_for (no dependency) for a loop run again and again, without allocating:
// the state of `previous` (the handle of this loop's last run, replaced by the new one) is taken
// over when that run has finished and nothing else holds it, and `keep_alive` is held until every
// index has run, so that `body` can reach what it needs through plain pointers (a body capturing
// at most two pointers is stored in place).
JobHandle schedule_parallel_for_reusing(JobHandle& previous, int count, int batch_size,
                                        std::function<void(int index)> body,
                                        std::shared_ptr<void> keep_alive);

// Number of worker threads (default hardware_concurrency - 1, at least 1). Changing it lets the
// running jobs finish on the old workers; queued jobs are kept and run by the new ones.
void set_worker_count(int n);
int worker_count();

// Blocks until every job scheduled so far, and everything they scheduled, has finished.
void complete_all();

}  // namespace pf::jobs
