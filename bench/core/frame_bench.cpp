// One engine frame with 1,000 behaviours that have a per-frame callback and 1,000 routines
// waiting, against a plain loop making the same 1,000 virtual calls on the same objects (so
// the ratio is the engine's bookkeeping, not where the allocator put the objects). A second
// reference, 1,000 freshly packed objects, is printed for comparison. Prints the ratios.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"
#include "platform/routine/waits.h"

namespace {

struct Ticker : pf::Behaviour {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
    pf::Routine Wait() {
        for (;;) co_await pf::WaitSeconds(1e9);
    }
};

struct Plain {
    virtual ~Plain() = default;
    virtual void Update() = 0;
};
struct PlainTicker : Plain {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

template <class F>
double best_seconds_per_call(F&& f, int calls, int reps) {
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) f();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count() / calls);
    }
    return best;
}

}  // namespace

int main() {
    constexpr int count = 1000;
    pf::Engine engine;
    std::vector<pf::Behaviour*> same;
    for (int i = 0; i < count; ++i) {
        auto* t = engine.world().create_object("t")->add_component<Ticker>();
        t->start_routine(t->Wait());
        same.push_back(t);
    }
    engine.step();  // starts

    std::vector<std::unique_ptr<Plain>> plain;
    for (int i = 0; i < count; ++i) plain.push_back(std::make_unique<PlainTicker>());

    const double engine_s = best_seconds_per_call([&] { engine.step(); }, 500, 7);
    const double plain_s = best_seconds_per_call(
        [&] {
            for (auto& p : plain) p->Update();
        },
        500, 7);
    const double same_s = best_seconds_per_call(
        [&] {
            for (pf::Behaviour* b : same) b->Update();
        },
        500, 7);
    std::printf("engine frame (1000 behaviours + 1000 waiting routines): %.2f us\n", engine_s * 1e6);
    std::printf("plain loop, same 1000 virtual calls on the same objects: %.2f us\n", same_s * 1e6);
    std::printf("plain loop, 1000 virtual calls on packed new objects:   %.2f us\n", plain_s * 1e6);
    std::printf("ratio: %.2fx against the same calls (goal <= 3x); %.2fx against packed objects\n",
                engine_s / same_s, engine_s / plain_s);
    return 0;
}
