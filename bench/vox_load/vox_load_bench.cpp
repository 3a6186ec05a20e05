// Loading speed of the .vox reader against plain copies of the same bytes (the reference).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/vox/vox_reader.h"
#include "platform/vox/vox_writer.h"
#include "voxel/voxel_from_vox.h"

namespace {

using namespace pf::vox;

// A filled 128^3 model with varied colours, version 150 with palette.
const std::vector<std::uint8_t>& big_model() {
    // Built by the lambda on the first call and kept for the whole run, so every caller gets the
    // same buffer. The benchmarks fetch it before their timing loops, which keeps generation and
    // writing out of the measured time.
    static const std::vector<std::uint8_t> bytes = [] {
        VoxFile f;
        f.version = 150;
        Model m;
        m.size = {128, 128, 128};
        m.voxels.reserve(128 * 128 * 128);
        // x runs fastest and z slowest, filling all 2,097,152 reserved places. The colour index
        // never becomes 0, which the .vox format keeps for empty cells: cell (5, 3, 1) gives 5 ^ 3
        // ^ 1 = 7, so index 8.
        for (int z = 0; z < 128; ++z)
            for (int y = 0; y < 128; ++y)
                for (int x = 0; x < 128; ++x)
                    m.voxels.push_back({std::uint8_t(x), std::uint8_t(y), std::uint8_t(z),
                                        std::uint8_t(1 + (x ^ y ^ z) % 255)});
        f.models.push_back(std::move(m));
        f.has_palette = true;
        f.palette = default_palette();
        return write_vox(f);
    }();
    return bytes;
}

// A version 200 scene: 1000 models of 8^3, each placed by its own transform.
const std::vector<std::uint8_t>& big_scene() {
    static const std::vector<std::uint8_t> bytes = [] {
        VoxFile f;
        f.version = 200;
        for (int i = 0; i < 1000; ++i) {
            Model m;
            m.size = {8, 8, 8};
            // Only the layer z = 0 is filled, 64 of the 512 cells: k = 13 lands at (5, 1, 0).
            for (int k = 0; k < 64; ++k)
                m.voxels.push_back({std::uint8_t(k % 8), std::uint8_t(k / 8), 0, 3});
            f.models.push_back(std::move(m));
            Placement p;
            // Model i was pushed just above, so its index in f.models equals i; pushing in another
            // order would break this pairing.
            p.model_index = i;
            // Every placement differs and y goes negative: i = 999 gives (999, -999, 1998).
            p.translation = {i, -i, 2 * i};
            p.name = "piece";
            f.placements.push_back(p);
        }
        return write_vox(f);
    }();
    return bytes;
}

void BM_ReadVox128(benchmark::State& state) {
    const auto& bytes = big_model();
    for (auto _ : state) {
        // The result is created and destroyed in each pass, so the time includes allocating and
        // freeing the decoded data.
        VoxResult r = read_vox(bytes);
        benchmark::DoNotOptimize(r.file->models[0].voxels.data());
    }
    // The rate counts encoded file bytes, not decoded voxels, so it compares directly with the
    // copy benchmarks.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadVox128)->Unit(benchmark::kMillisecond);

// Reference: the same bytes copied into a buffer allocated once.
void BM_Memcpy128(benchmark::State& state) {
    const auto& bytes = big_model();
    // Sizing the vector zero-fills it, so its memory has already been written once before timing
    // starts.
    std::vector<std::uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Memcpy128)->Unit(benchmark::kMillisecond);

// Reference: the same bytes copied into a freshly allocated vector, as the reader must.
void BM_CopyToNewVector128(benchmark::State& state) {
    const auto& bytes = big_model();
    for (auto _ : state) {
        // Allocation, copy and release all fall inside the timed pass; building from a range
        // avoids zero-filling first.
        std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_CopyToNewVector128)->Unit(benchmark::kMillisecond);

// A read filled 128^3 model turned into a voxel grid (goal: under 10 ms), against the memcpy of
// the file's bytes above.
void BM_GridFromVox128(benchmark::State& state) {
    // Reading happens once, outside the loop, so only the grid conversion is timed. r must outlive
    // m, which refers into its file.
    const VoxResult r = read_vox(big_model());
    const Model& m = r.file->models[0];
    for (auto _ : state) {
        std::optional<VoxelData> grid = GenerateVoxelData(*r.file, m);
        benchmark::DoNotOptimize(grid->Blocks.ActiveWords());
    }
    state.counters["voxels"] = static_cast<double>(m.voxels.size());
}
BENCHMARK(BM_GridFromVox128)->Unit(benchmark::kMillisecond);

// A 126^3 sparse model (one cell in eight) turned into a voxel grid.
void BM_GridFromVoxSparse126(benchmark::State& state) {
    // The library may call a benchmark function several times while choosing an iteration count;
    // the static keeps the model from being rebuilt each time.
    static const std::vector<std::uint8_t> bytes = [] {
        VoxFile f;
        f.version = 150;
        Model m;
        m.size = {126, 126, 126};
        // Steps of two give 63 cells per axis, 250,047 in all, and no two share a face. The colour
        // sum can pass 255 and wraps: (124, 124, 124) gives 372 % 255 = 117, so index 118.
        for (int z = 0; z < 126; z += 2)
            for (int y = 0; y < 126; y += 2)
                for (int x = 0; x < 126; x += 2)
                    m.voxels.push_back({std::uint8_t(x), std::uint8_t(y), std::uint8_t(z),
                                        std::uint8_t(1 + (x + y + z) % 255)});
        f.models.push_back(std::move(m));
        f.has_palette = true;
        f.palette = default_palette();
        return write_vox(f);
    }();
    const VoxResult r = read_vox(bytes);
    for (auto _ : state) {
        std::optional<VoxelData> grid = GenerateVoxelData(*r.file, r.file->models[0]);
        benchmark::DoNotOptimize(grid->Blocks.ActiveWords());
    }
}
BENCHMARK(BM_GridFromVoxSparse126)->Unit(benchmark::kMillisecond);

// Many tiny models and placements make the work per item weigh more here than in the single large
// model.
void BM_ReadScene1000(benchmark::State& state) {
    const auto& bytes = big_scene();
    for (auto _ : state) {
        VoxResult r = read_vox(bytes);
        benchmark::DoNotOptimize(r.file->placements.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadScene1000)->Unit(benchmark::kMicrosecond);

void BM_MemcpyScene1000(benchmark::State& state) {
    const auto& bytes = big_scene();
    std::vector<std::uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyScene1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs the registered benchmarks selected on the command line; each input is
// built on first use, so any subset works.
BENCHMARK_MAIN();
