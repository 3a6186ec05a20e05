// Navigation costs on a 51.2 m square level with a grid of pillars. Compare each figure with
// FindPathAcross (one path query corner to corner) measured in the same run.
#include <benchmark/benchmark.h>

#include "nav_test_geometry.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_world.h"

namespace {

using pf::nav::testing::TestMesh;

// Built on the first call and shared by the benches after that; the lambda lets the static stay
// const although it is filled in steps.
const TestMesh& level() {
    static const TestMesh mesh = [] {
        TestMesh m;
        m.floor(0.0f, 0.0f, 51.2f, 51.2f);
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                // Pillars are 2 m wide with 5 m gaps: the first spans 5 to 7 m and the last (i =
                // 6) 47 to 49 m, so a strip of floor stays open along each edge.
                const float x = 5.0f + i * 7.0f, z = 5.0f + j * 7.0f;
                m.box({x, 0.0f, z}, {x + 2.0f, 3.0f, z + 2.0f});
            }
        return m;
    }();
    return mesh;
}

const pf::nav::NavData& level_data() {
    static const pf::nav::NavData data = pf::nav::bake(level().vertices, level().indices).data;
    return data;
}

void FindPathAcross(benchmark::State& state) {
    pf::nav::NavWorld world;
    world.add_data(level_data());
    for (auto _ : state) {
        // Both ends stand on open floor, but the straight diagonal between them runs through the
        // seven pillars with i == j, so the path has to bend around them.
        auto path = world.find_path({1, 0, 1}, {50, 0, 50});
        benchmark::DoNotOptimize(path.corners.data());
    }
}
BENCHMARK(FindPathAcross);

void BakeLevel(benchmark::State& state) {
    for (auto _ : state) {
        // Bakes directly, because level_data() keeps its first result and would leave nothing to
        // time.
        auto r = pf::nav::bake(level().vertices, level().indices);
        benchmark::DoNotOptimize(r.data.tile_count());
    }
}
BENCHMARK(BakeLevel)->Unit(benchmark::kMillisecond);

void AddRemoveLevel(benchmark::State& state) {
    pf::nav::NavWorld world;
    for (auto _ : state) {
        auto h = world.add_data(level_data());
        // Removing the data each time means every add starts from a world without the level.
        world.remove_data(h);
    }
}
BENCHMARK(AddRemoveLevel);

void CrowdFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    pf::nav::NavWorld world;
    world.add_data(level_data());
    std::vector<pf::nav::AgentHandle> agents;
    for (int i = 0; i < n; ++i) {
        // Rows of eight: agent 9 starts at (1.9, 1.9) and heads for (49, 49).
        const float x = 1.0f + (i % 8) * 0.9f, z = 1.0f + (i / 8) * 0.9f;
        agents.push_back(world.add_agent({x, 0, z}));
        world.set_destination(agents.back(), {50.0f - (i % 8), 0, 50.0f - (i / 8)});
    }
    int frames = 0;
    for (auto _ : state) {
        world.update(1.0f / 60.0f);
        if (++frames == 600) {  // send everyone back before they all arrive
            // The clock stops here so that the timed figure covers update() and not the new
            // destinations.
            state.PauseTiming();
            for (int i = 0; i < n; ++i)
                world.set_destination(agents[i], {1.0f + (i % 8), 0, 1.0f + (i / 8)});
            frames = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(CrowdFrame)->Arg(16)->Arg(64);

void RemainingDistance(benchmark::State& state) {
    pf::nav::NavWorld world;
    world.add_data(level_data());
    auto agent = world.add_agent({1, 0, 1});
    world.set_destination(agent, {50, 0, 50});
    // No update runs in the timed loop, so every call asks about the same agent state.
    for (int i = 0; i < 10; ++i) world.update(1.0f / 60.0f);
    for (auto _ : state) benchmark::DoNotOptimize(world.remaining_distance(agent));
}
BENCHMARK(RemainingDistance);

}  // namespace

BENCHMARK_MAIN();
