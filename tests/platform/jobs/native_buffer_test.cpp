/*
 * Tests a buffer that owns its elements, first through its life of creation, move and disposal,
 * then as memory that parallel jobs write to through raw pointers.
 */
#include "platform/jobs/native_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <utility>

#include "platform/jobs/job_system.h"

namespace {

using pf::jobs::Allocator;
using pf::jobs::NativeBuffer;

TEST(NativeBuffer, ZeroFilledMovableAndDisposable) {
    NativeBuffer<int> empty;
    EXPECT_FALSE(empty.is_created());
    EXPECT_EQ(empty.size(), 0u);

    NativeBuffer<int> buf(5, Allocator::TempJob);
    ASSERT_TRUE(buf.is_created());
    ASSERT_EQ(buf.size(), 5u);
    for (int v : buf) EXPECT_EQ(v, 0);
    buf[4] = 9;

    NativeBuffer<int> moved = std::move(buf);
    EXPECT_FALSE(buf.is_created());
    EXPECT_EQ(buf.size(), 0u);
    EXPECT_EQ(buf.data(), nullptr);
    ASSERT_EQ(moved.size(), 5u);
    EXPECT_EQ(moved[4], 9);
    EXPECT_EQ(moved.allocator(), Allocator::TempJob);

    moved.dispose();
    // Disposing twice is allowed and changes nothing.
    moved.dispose();
    EXPECT_FALSE(moved.is_created());
    EXPECT_EQ(moved.size(), 0u);

    // A buffer of length zero counts as created, unlike a default one.
    NativeBuffer<int> zero(0);
    EXPECT_TRUE(zero.is_created());
    EXPECT_EQ(zero.size(), 0u);
}

TEST(NativeBuffer, JobsFillABufferAndShareAnAtomicCounter) {
    NativeBuffer<int> out(1000);
    NativeBuffer<std::atomic<int>> counter(1);
    // The jobs capture pointers, so both buffers must outlive complete().
    int* slots = out.data();
    std::atomic<int>* next = counter.data();
    // Each fetch_add hands out a different slot, so no two jobs write the same one; the order is
    // open, hence the sum.
    auto h =
        pf::jobs::schedule_parallel_for(1000, 9, [=](int i) { slots[next->fetch_add(1)] = i + 1; });
    h.complete();
    EXPECT_EQ(counter[0].load(), 1000);
    long long sum = 0;
    for (int v : out) sum += v;
    EXPECT_EQ(sum, 1000LL * 1001 / 2);
}

}  // namespace
