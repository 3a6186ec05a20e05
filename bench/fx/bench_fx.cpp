// Cutting a pane into pieces: Voronoi-like cells against the plain brick grid of the same count.
#include <benchmark/benchmark.h>

#include "platform/fx/fracture_cells.h"

namespace {

void cut(benchmark::State& state, pf::fx::FractureLayout layout) {
    const int count = int(state.range(0));
    for (auto _ : state) {
        auto cells = pf::fx::make_fracture_cells({2, 1.5f}, count, layout, 7);
        benchmark::DoNotOptimize(cells.data());
    }
}

void GridCells(benchmark::State& state) { cut(state, pf::fx::FractureLayout::Grid); }
void VoronoiCells(benchmark::State& state) { cut(state, pf::fx::FractureLayout::Voronoi); }

// Meshes for every cell of a 16-piece pane (what a pane's Awake builds besides objects).
void VoronoiCellsAndMeshes(benchmark::State& state) {
    for (auto _ : state) {
        auto cells = pf::fx::make_fracture_cells({2, 1.5f}, 16, pf::fx::FractureLayout::Voronoi, 7);
        for (const auto& c : cells) {
            auto m = pf::fx::make_prism_mesh(c.polygon, c.centroid, 0.03f);
            benchmark::DoNotOptimize(m.vertices().data());
        }
    }
}

}  // namespace

BENCHMARK(GridCells)->Arg(16)->Arg(64);
BENCHMARK(VoronoiCells)->Arg(16)->Arg(64);
BENCHMARK(VoronoiCellsAndMeshes);
BENCHMARK_MAIN();
