// Hands out the items 0 .. count-1 of a shared loop exactly once each, the owner taking them from
// the front and helpers from the back. A builder's buffers are then written by the same thread in
// build after build (the owner the first planes and the first stretch of the mesh, its worker the
// last), so their cache lines stay in that thread's cache instead of crossing between cores at
// every build: 6-10 % of a build with a colour per cell (bench_voxel vs_bitwise). Lock-free;
// any number of threads may claim at once.
#pragma once

#include <atomic>
#include <cstdint>

namespace voxel {

class TwoEndedClaims {
public:
    // Nothing claimed yet (not to be called while anyone claims).
    void Reset() { taken_.store(0, std::memory_order_relaxed); }
    // The next unclaimed item of [0, count), from the back with `fromBack`; `count` once every
    // item is taken. Every caller of one loop passes the same count.
    int Claim(int count, bool fromBack) {
        if (count <= 0) return count;
        std::uint64_t v = taken_.load(std::memory_order_relaxed);
        for (;;) {
            const std::uint64_t front = v & 0xffffffffu, back = v >> 32;
            if (front + back >= static_cast<std::uint64_t>(count)) return count;
            if (taken_.compare_exchange_weak(v, v + (fromBack ? kOneBack : 1u),
                                             std::memory_order_relaxed))
                return fromBack ? count - 1 - static_cast<int>(back) : static_cast<int>(front);
        }
    }

private:
    static constexpr std::uint64_t kOneBack = 1ull << 32;
    // Items taken from the front in the low half, from the back in the high half.
    std::atomic<std::uint64_t> taken_{0};
};

}  // namespace voxel
