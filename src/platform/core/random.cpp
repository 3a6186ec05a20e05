/*
 * Draws all numbers from one Mersenne Twister engine, so a call of any kind advances the sequence
 * that the others read.
 */
#include "platform/core/random.h"

#include <random>

namespace pf {
namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e(1);
    return e;
}
uint64_t g_seed = 1;
}  // namespace

void Random::seed(uint64_t s) {
    g_seed = s;
    engine().seed(s);
}
uint64_t Random::current_seed() { return g_seed; }
uint64_t Random::next() { return engine()(); }
float Random::value() { return float(double(engine()() >> 11) * (1.0 / 9007199254740992.0)); }
float Random::range(float min, float max) { return min + (max - min) * value(); }
int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    // Widened to 64 bits so a wide range cannot overflow int. For range(-2, 3) the span is 5 and
    // results run from -2 to 2.
    const uint64_t span = uint64_t(int64_t(max_exclusive) - min);
    return int(int64_t(min) + int64_t(engine()() % span));
}

}  // namespace pf
