#include "voxel/two_ended_claims.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Threads claiming from both ends at once take every item exactly once and stop at the count;
// an empty loop gives nothing.
TEST(TwoEndedClaims, EveryItemOnceFromBothEnds) {
    for (const int count : {0, 1, 7, 20000}) {
        voxel::TwoEndedClaims claims;
        claims.Reset();
        std::vector<std::atomic<int>> taken(static_cast<std::size_t>(count));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, back = t % 2 == 1] {
                for (int k = claims.Claim(count, back); k < count; k = claims.Claim(count, back))
                    taken[static_cast<std::size_t>(k)].fetch_add(1);
            });
        for (std::thread& t : threads) t.join();
        for (int k = 0; k < count; ++k) EXPECT_EQ(taken[static_cast<std::size_t>(k)], 1) << k;
        EXPECT_EQ(claims.Claim(count, false), count);
        EXPECT_EQ(claims.Claim(count, true), count);
    }
}

// One thread alone: the front gives 0, 1, ..., the back count - 1, count - 2, ...
TEST(TwoEndedClaims, OrderFromEachEnd) {
    voxel::TwoEndedClaims claims;
    EXPECT_EQ(claims.Claim(5, false), 0);
    EXPECT_EQ(claims.Claim(5, true), 4);
    EXPECT_EQ(claims.Claim(5, true), 3);
    EXPECT_EQ(claims.Claim(5, false), 1);
    EXPECT_EQ(claims.Claim(5, false), 2);
    EXPECT_EQ(claims.Claim(5, true), 5);
    claims.Reset();
    EXPECT_EQ(claims.Claim(5, true), 4);
}

}  // namespace
