// The game's seedable random source (one stream, main thread only). Seeded by --seed; a
// headless run with the same seed and input repeats to the bit.
#pragma once

#include <cstdint>

namespace pf {

class Random {
public:
    static void seed(uint64_t seed);
    static uint64_t current_seed();
    static float value();                          // [0, 1)
    static float range(float min, float max);      // [min, max]
    static int range(int min, int max_exclusive);  // [min, max); min when empty
    static uint64_t next();
};

}  // namespace pf
