#include "platform/jobs/job_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/log/log.h"

namespace {

using namespace pf::jobs;

// Restores the default worker count after tests that change it.
class JobsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = worker_count(); }
    void TearDown() override {
        complete_all();
        set_worker_count(saved_);
    }
    int saved_ = 1;
};

TEST_F(JobsTest, EmptyHandleIsCompleteAndCompleteIsANoOp) {
    JobHandle h;
    EXPECT_FALSE(h.valid());
    EXPECT_TRUE(h.is_completed());
    h.complete();
    EXPECT_TRUE(h.is_completed());
}

TEST_F(JobsTest, CompleteRunsTheJobAndIsIdempotent) {
    std::atomic<int> runs{0};
    JobHandle h = schedule([&] { runs++; });
    EXPECT_TRUE(h.valid());
    h.complete();
    EXPECT_TRUE(h.is_completed());
    h.complete();
    JobHandle copy = h;
    copy.complete();
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(JobsTest, DependentStartsOnlyAfterItsDependencyFinished) {
    std::atomic<bool> release{false};
    std::atomic<bool> first_done{false};
    std::atomic<bool> order_ok{false};
    JobHandle first = schedule([&] {
        while (!release.load()) std::this_thread::yield();
        first_done = true;
    });
    JobHandle second = schedule([&] { order_ok = first_done.load(); }, first);
    // The dependency is still blocked, so the dependent cannot have run.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(second.is_completed());
    release = true;
    second.complete();
    EXPECT_TRUE(first.is_completed());
    EXPECT_TRUE(order_ok.load());
}

TEST_F(JobsTest, ChainOfDependenciesRunsInOrder) {
    std::vector<int> order;  // written by one job at a time: each depends on the previous
    JobHandle last;
    for (int i = 0; i < 50; ++i) last = schedule([&order, i] { order.push_back(i); }, last);
    last.complete();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(JobsTest, ParallelForCoversEveryIndexExactlyOnce) {
    struct Case {
        int count, batch;
    };
    for (Case c : {Case{1, 1}, Case{7, 3}, Case{101, 10}, Case{33, 64}, Case{1000, 1}, Case{97, 0},
                   Case{13, -5}}) {
        std::vector<std::atomic<int>> hits(c.count);
        JobHandle h = schedule_parallel_for(c.count, c.batch, [&](int i) { hits[i]++; });
        h.complete();
        for (int i = 0; i < c.count; ++i)
            ASSERT_EQ(hits[i].load(), 1)
                << "count " << c.count << " batch " << c.batch << " i " << i;
    }
}

TEST_F(JobsTest, ParallelForWithZeroCountCompletesAfterItsDependency) {
    std::atomic<bool> ran{false};
    JobHandle none = schedule_parallel_for(0, 4, [&](int) { ran = true; });
    none.complete();
    EXPECT_TRUE(none.is_completed());
    EXPECT_FALSE(ran.load());

    std::atomic<bool> release{false};
    JobHandle dep = schedule([&] {
        while (!release.load()) std::this_thread::yield();
    });
    JobHandle after = schedule_parallel_for(
        -3, 1, [&](int) { ran = true; }, dep);
    EXPECT_FALSE(after.is_completed());
    release = true;
    after.complete();
    EXPECT_TRUE(dep.is_completed());
    EXPECT_FALSE(ran.load());
}

TEST_F(JobsTest, ParallelForDependsOnAnEarlierParallelFor) {
    const int n = 257;
    std::vector<int> a(n, 0), b(n, 0);
    JobHandle fill = schedule_parallel_for(n, 16, [&](int i) { a[i] = i * 2; });
    JobHandle copy = schedule_parallel_for(
        n, 5, [&](int i) { b[i] = a[i] + 1; }, fill);
    copy.complete();
    for (int i = 0; i < n; ++i) ASSERT_EQ(b[i], i * 2 + 1);
}

// Workers are woken one per queued piece: pieces queued at once, or released at once by a
// dependency, must all run on workers alone (nobody helping through complete()), and what a job
// captured is released by the time its handle reads complete.
TEST_F(JobsTest, WorkersAloneRunEveryPieceAndReleaseCapturesFirst) {
    set_worker_count(3);
    for (int round = 0; round < 20; ++round) {
        auto token = std::make_shared<int>(round);
        std::weak_ptr<int> watch = token;
        std::atomic<int> ran{0};
        std::atomic<bool> go{false};
        JobHandle gate = schedule([&go] {
            while (!go.load()) std::this_thread::yield();
        });
        JobHandle batches = schedule_parallel_for(
            7, 1, [&ran, token](int) { ran.fetch_add(1); }, gate);
        JobHandle single = schedule([&ran, token] { ran.fetch_add(1); });
        token.reset();
        go.store(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(batches.is_completed() && single.is_completed()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        ASSERT_TRUE(batches.is_completed() && single.is_completed()) << "round " << round;
        EXPECT_EQ(ran.load(), 8);
        EXPECT_TRUE(watch.expired()) << "round " << round;
    }
}

TEST_F(JobsTest, OneWorkerDoesNotDeadlockWhenJobsWaitOnJobs) {
    set_worker_count(1);
    EXPECT_EQ(worker_count(), 1);
    std::atomic<int> sum{0};
    // The outer job occupies the only worker and waits for inner work: complete() must help.
    JobHandle outer = schedule([&] {
        JobHandle inner = schedule_parallel_for(100, 7, [&](int i) { sum += i; });
        inner.complete();
    });
    outer.complete();
    EXPECT_EQ(sum.load(), 4950);
}

TEST_F(JobsTest, ThrowingJobIsLoggedAndStillCompletes) {
    pf::LogCapture cap;
    JobHandle bad = schedule([] { throw std::runtime_error("broken mesh"); });
    std::atomic<bool> ran{false};
    JobHandle next = schedule([&] { ran = true; }, bad);
    next.complete();
    EXPECT_TRUE(bad.is_completed());
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(cap.contains("broken mesh"));
}

TEST_F(JobsTest, WorkerCountIsAtLeastOneAndChangesKeepQueuedWork) {
    set_worker_count(0);
    EXPECT_EQ(worker_count(), 1);
    std::atomic<int> runs{0};
    std::vector<JobHandle> handles;
    for (int i = 0; i < 200; ++i) handles.push_back(schedule([&] { runs++; }));
    set_worker_count(3);
    EXPECT_EQ(worker_count(), 3);
    for (auto& h : handles) h.complete();
    EXPECT_EQ(runs.load(), 200);
}

TEST_F(JobsTest, CompleteAllWaitsForEverything) {
    std::atomic<int> runs{0};
    for (int i = 0; i < 20; ++i)
        schedule([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            runs++;
        });
    complete_all();
    EXPECT_EQ(runs.load(), 20);
}

// A loop run again and again takes over its finished state (so it allocates nothing), covers
// every index of each run, and lets go of what it kept alive once a run is done; a state that
// someone else still holds is never taken over.
TEST_F(JobsTest, ReusingLoopTakesOverOnlyAFinishedUnsharedState) {
    set_worker_count(3);
    JobHandle slot;
    const pf::jobs::detail::JobState* first = nullptr;
    for (int round = 0; round < 50; ++round) {
        const int count = 1 + round % 9;
        std::vector<std::atomic<int>> hits(count);
        auto token = std::make_shared<int>(round);
        std::weak_ptr<int> watch = token;
        auto* h = hits.data();
        JobHandle run = schedule_parallel_for_reusing(
            slot, count, 1 + round % 2, [h](int i) { h[i]++; }, std::move(token));
        EXPECT_EQ(run.state(), slot.state());
        run.complete();
        for (int i = 0; i < count; ++i) ASSERT_EQ(hits[i].load(), 1) << "round " << round;
        EXPECT_TRUE(watch.expired()) << "round " << round;
        if (round == 0) first = slot.state().get();
        run = {};
        // The last piece's worker may still be letting go of its task: wait until it has.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (slot.state().use_count() > 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    EXPECT_EQ(slot.state().get(), first);
    JobHandle other = slot;  // a second holder: the next run gets a state of its own
    std::atomic<int> ran{0};
    JobHandle run = schedule_parallel_for_reusing(
        slot, 4, 1, [&ran](int) { ran++; }, nullptr);
    run.complete();
    EXPECT_NE(slot.state(), other.state());
    EXPECT_TRUE(other.is_completed());
    EXPECT_EQ(ran.load(), 4);
}

}  // namespace
