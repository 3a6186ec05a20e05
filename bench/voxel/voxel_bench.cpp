// Voxel meshing, collapse and removal against plain reference versions timed in the same run.
// Each benchmark's name says what it measures; compare a builder with "textbook" of the same
// model. Quad counts are checked against the textbook mesher before timing.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <queue>
#include <string>

#include "bitwise_mesher.h"
#include "grid_fixtures.h"
#include "platform/jobs/job_system.h"
#include "reference_algorithms.h"
#include "voxel/collapse.h"
#include "voxel/destruction.h"
#include "voxel/mesh_builder.h"
#include "voxel/mesh_builder_parallel.h"
#include "voxel/mesh_builder_safe.h"
#include "voxel/nearest_voxel.h"

using fixtures::Coloring;
using fixtures::Shape;

// Every allocation of the process is counted, workers' included, so that a benchmark can tell
// how many a build makes.
namespace {
std::atomic<long> g_allocations{0};
void* CountedAlloc(std::size_t n, std::size_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    void* p =
        align > alignof(std::max_align_t)
            ? std::aligned_alloc(align, (std::max<std::size_t>(n, 1) + align - 1) / align * align)
            : std::malloc(std::max<std::size_t>(n, 1));
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) {
    return CountedAlloc(n, 0);
}
void* operator new[](std::size_t n) {
    return CountedAlloc(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return CountedAlloc(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return CountedAlloc(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

const VoxelData& Model(int n, Shape s, Coloring c) {
    static std::map<std::tuple<int, int, int>, VoxelData> cache;
    auto key = std::make_tuple(n, int(s), int(c));
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, fixtures::Make({n, n, n}, s, c, 7, 0.5)).first;
    return it->second;
}

enum class Builder { Textbook, Safe, Normal, NormalParallel, Fast, FastParallel };
const char* kBuilderNames[] = {"textbook", "safe", "normal", "normal_par", "fast", "fast_par"};

// One builder of each kind per benchmark, reused from build to build as a voxel object reuses
// its builders (buffers keep their capacity), and each mesh handed back once counted, as a
// voxel object hands back the mesh a new one replaces.
struct Builders {
    MeshBuilderSafe safe;
    MeshBuilder normal;
    MeshBuilderParallel fast;
};

std::size_t BuildOnce(Builder b, const VoxelData& g, Builders& keep) {
    const glm::ivec4 len = voxel::MeshArrayLength(g.CellCount());
    std::optional<VoxelMesh> m;
    switch (b) {
        case Builder::Textbook: {
            const auto quads = reference::GreedyMesh(g);
            VoxelMesh mesh = AssembleMesh(quads.data(), quads.size(), true);
            return mesh.QuadCount();
        }
        case Builder::Safe:
            keep.safe.StartMeshDrawing(g);
            m = keep.safe.GetVoxelObject(true);
            keep.safe.Dispose();
            if (m) {
                const std::size_t quads = m->QuadCount();
                keep.safe.Recycle(std::move(*m));
                return quads;
            }
            break;
        case Builder::Normal:
        case Builder::NormalParallel:
            keep.normal.StartMeshDrawing(g, len, pf::jobs::Allocator::Persistent,
                                         b == Builder::NormalParallel);
            m = keep.normal.GetVoxelObject(true);
            keep.normal.Dispose();
            if (m) {
                const std::size_t quads = m->QuadCount();
                keep.normal.Recycle(std::move(*m));
                return quads;
            }
            break;
        default:
            keep.fast.StartMeshDrawing(g, len, pf::jobs::Allocator::Persistent,
                                       b == Builder::FastParallel);
            m = keep.fast.GetVoxelObject(true);
            keep.fast.Dispose();
            if (m) {
                const std::size_t quads = m->QuadCount();
                keep.fast.Recycle(std::move(*m));
                return quads;
            }
            break;
    }
    return m ? m->QuadCount() : 0;
}

long MinorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

void BM_Mesh(benchmark::State& state, int n, Shape s, Coloring c, Builder b) {
    const VoxelData& g = Model(n, s, c);
    static std::map<std::tuple<int, int, int>, std::size_t> expectedCache;
    const auto key = std::make_tuple(n, int(s), int(c));
    if (!expectedCache.count(key)) expectedCache[key] = reference::GreedyMesh(g).size();
    const std::size_t expected = expectedCache[key];
    Builders keep;
    if (b != Builder::Textbook && BuildOnce(b, g, keep) != expected) {
        state.SkipWithError("quad count differs from the textbook mesher");
        return;
    }
    const long faults = MinorFaults();
    // Each build timed on its own too: the median is what a build costs when the machine does
    // not pause the threads in the middle of it (the mean carries those pauses).
    std::vector<double> times;
    times.reserve(1024);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BuildOnce(b, g, keep));
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    state.counters["median_us"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["quads"] = static_cast<double>(expected);
    state.counters["faults"] =
        static_cast<double>(MinorFaults() - faults) / static_cast<double>(state.iterations());
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// One line of the closing summary: the 62^3 model, its medians and the goal for Fast.
struct VsBitwiseRow {
    std::string model;
    double bitwise = 0, fast = 0, textbook = 0, goal = 0;
    double allocations = 0;
    double lateAllocations = 0;  // over the second half of the builds (builder warmed up)
    double coloured = 0;  // the bitwise mesher merging only equal colours (a colour per voxel)
};
std::vector<VsBitwiseRow>& VsBitwiseRows() {
    static std::vector<VsBitwiseRow> rows;
    return rows;
}

// Fast against the bitwise mesher on one 62^3 model, builds interleaved (bitwise, Fast, and in
// the first rounds the textbook mesher) so that both see the same machine state. The goals are
// against the bitwise mesher without colour; with a colour per voxel it is also timed merging
// only faces of equal colour, as Fast must (how much of the gap the quads themselves cost).
// Counters are medians of the per-build times; allocations are counted over the Fast builds (per
// build, and in all over the second half of them, once the builder has kept every buffer it needs).
void BM_VsBitwise(benchmark::State& state, Shape s, Coloring c, std::string model, double goal) {
    const VoxelData& g = Model(62, s, c);
    const std::vector<std::uint8_t> bytes = bitwise::PaddedBytes(g);
    const std::vector<std::uint32_t> colourBlock = bitwise::PaddedColours(g);
    const std::uint32_t* colours = c == Coloring::One ? nullptr : colourBlock.data();
    const std::size_t expected = reference::GreedyMesh(g).size();
    bitwise::Mesher bw;
    bw.Reserve(expected);
    bitwise::Mesher coloured;
    coloured.Reserve(expected);
    Builders keep;
    if (BuildOnce(Builder::Fast, g, keep) != expected) {
        state.SkipWithError("Fast quad count differs from the textbook mesher");
        return;
    }
    // The bitwise quads must cover every visible cell face exactly once.
    std::size_t faces = 0, covered = 0;
    for (int z = 0; z < g.Size.z; ++z)
        for (int y = 0; y < g.Size.y; ++y)
            for (int x = 0; x < g.Size.x; ++x) {
                if (!g.Blocks[g.Index(x, y, z)].active) continue;
                for (int k = 0; k < 6; ++k) {
                    int p[3] = {x, y, z};
                    p[k / 2] += k % 2 ? 1 : -1;
                    const bool inside = p[0] >= 0 && p[1] >= 0 && p[2] >= 0 && p[0] < g.Size.x &&
                                        p[1] < g.Size.y && p[2] < g.Size.z;
                    faces += !inside || !g.Blocks[g.Index(p[0], p[1], p[2])].active;
                }
            }
    bw.Build(bytes.data());
    for (std::uint64_t q : bw.quads()) covered += ((q >> 18 & 63) + 1) * ((q >> 24 & 63) + 1);
    if (covered != faces) {
        state.SkipWithError("bitwise quads do not cover the visible faces");
        return;
    }
    covered = 0;
    coloured.Build(bytes.data(), colourBlock.data());
    bool oneColourEach = true;
    for (std::uint64_t q : coloured.quads()) {
        const int a = q & 63, row = q >> 6 & 63, bit = q >> 12 & 63;
        const int w = (q >> 18 & 63) + 1, h = (q >> 24 & 63) + 1, axis = (q >> 30 & 7) / 2;
        covered += std::size_t(w) * h;
        const auto colourAt = [&](int i, int j) {
            const int x = axis == 0 ? a : bit + i, y = axis == 0   ? bit + i
                                                       : axis == 1 ? a
                                                                   : row + j;
            const int z = axis == 2 ? a : row + j;
            return colourBlock[(x + 1) + (y + 1) * bitwise::kPad +
                               (z + 1) * bitwise::kPad * bitwise::kPad];
        };
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) oneColourEach &= colourAt(i, j) == colourAt(0, 0);
    }
    if (covered != faces || !oneColourEach) {
        state.SkipWithError("coloured bitwise quads miss a face or span two colours");
        return;
    }
    state.counters["bitwise_quads"] = static_cast<double>(bw.quads().size());
    state.counters["coloured_quads"] = static_cast<double>(coloured.quads().size());
    for (int k = 0; k < 5; ++k) {
        BuildOnce(Builder::Fast, g, keep);
        benchmark::DoNotOptimize(bw.Build(bytes.data()));
    }
    std::vector<double> tb, tf, tt, tc;
    tb.reserve(1024);
    tf.reserve(1024);
    long allocations = 0, late = 0;
    const auto since = [](auto t0) {
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
            .count();
    };
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bw.Build(bytes.data()));
        tb.push_back(since(t0));
        if (colours) {
            t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(coloured.Build(bytes.data(), colours));
            tc.push_back(since(t0));
        }
        const long a0 = g_allocations.load(std::memory_order_relaxed);
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BuildOnce(Builder::Fast, g, keep));
        tf.push_back(since(t0));
        const long made = g_allocations.load(std::memory_order_relaxed) - a0;
        allocations += made;
        if (2 * tf.size() > static_cast<std::size_t>(state.max_iterations)) late += made;
        // A textbook build takes 5-20 ms: 31 of them, spread over the first rounds, give a
        // median steady enough for the textbook / Fast ratio.
        if (tt.size() < 31) {
            t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(BuildOnce(Builder::Textbook, g, keep));
            tt.push_back(since(t0));
        }
    }
    VsBitwiseRow row{model,
                     Median(tb),
                     Median(tf),
                     Median(tt),
                     goal,
                     static_cast<double>(allocations) / static_cast<double>(state.iterations()),
                     static_cast<double>(late),
                     Median(tc)};
    state.counters["bitwise_us"] = row.bitwise;
    if (colours) state.counters["coloured_us"] = row.coloured;
    state.counters["fast_us"] = row.fast;
    state.counters["textbook_us"] = row.textbook;
    state.counters["fast_per_bitwise"] = row.fast / row.bitwise;
    state.counters["textbook_per_fast"] = row.textbook / row.fast;
    state.counters["allocs"] = row.allocations;
    state.counters["allocs_late"] = row.lateAllocations;
    VsBitwiseRows().push_back(row);
}

void PrintVsBitwise() {
    if (VsBitwiseRows().empty()) return;
    std::printf("\nFast against the bitwise mesher, 62^3 models (medians, interleaved builds)\n");
    std::printf("%-22s %10s %10s %8s %6s %12s %10s %8s %6s %14s\n", "model", "bitwise_us",
                "fast_us", "ratio", "goal", "textbook_us", "tb/fast", "allocs", "late",
                "coloured_us");
    for (const VsBitwiseRow& r : VsBitwiseRows()) {
        std::printf("%-22s %10.1f %10.1f %7.2fx %5.1fx %12.0f %9.1fx %8.2f %6.0f", r.model.c_str(),
                    r.bitwise, r.fast, r.fast / r.bitwise, r.goal, r.textbook, r.textbook / r.fast,
                    r.allocations, r.lateAllocations);
        if (r.coloured > 0) std::printf(" %14.1f", r.coloured);
        std::printf("\n");
    }
}

// What handing a build to a worker costs: one one-piece job whose end the caller waits for on a
// flag (as the owner waits for a build), median of single round trips. The inline threshold of
// the builders (faces a build shows) is set where a build on the calling thread costs about this.
void BM_Handoff(benchmark::State& state) {
    std::vector<double> times;
    times.reserve(4096);
    for (auto _ : state) {
        auto flag = std::make_shared<std::atomic<int>>(0);
        const auto t0 = std::chrono::steady_clock::now();
        pf::jobs::JobHandle h = pf::jobs::schedule_parallel_for(1, 1, [flag](int) {
            flag->store(1, std::memory_order_release);
            flag->notify_all();
        });
        flag->wait(0, std::memory_order_acquire);
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
        h.complete();
    }
    state.counters["median_us"] = Median(times);
}

// Time per visible face of builds done on the calling thread (models below the threshold).
void BM_InlinePerFace(benchmark::State& state, int n, Shape s) {
    const VoxelData& g = Model(n, s, Coloring::PerVoxel);
    voxel::MeshGrid snapshot;
    snapshot.Take(g);
    Builders keep;
    BuildOnce(Builder::Fast, g, keep);
    std::vector<double> times;
    times.reserve(4096);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BuildOnce(Builder::Fast, g, keep));
        times.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    state.counters["faces"] = static_cast<double>(snapshot.ExposedFaces());
    state.counters["median_us"] = Median(times);
    state.counters["ns_per_face"] =
        1000.0 * Median(times) /
        static_cast<double>(std::max<std::size_t>(snapshot.ExposedFaces(), 1));
}

// A plain flood fill (queue, visited flags) as the linear reference for collapse.
std::vector<int> FloodFill(const std::vector<int>& cells, const glm::ivec3& size) {
    std::vector<int> out;
    std::vector<bool> seen(cells.size(), false);
    for (int start = 0; start < static_cast<int>(cells.size()); ++start) {
        if (cells[start] != 1 || seen[start]) continue;
        if (!out.empty()) out.push_back(-1);
        std::queue<int> q;
        q.push(start);
        seen[start] = true;
        while (!q.empty()) {
            const int c = q.front();
            q.pop();
            out.push_back(c);
            const int x = c % size.x, y = c / size.x % size.y, z = c / (size.x * size.y);
            for (int k = 0; k < 6; ++k) {
                int p[3] = {x, y, z};
                p[k % 3] += k > 2 ? -1 : 1;
                if (p[0] < 0 || p[1] < 0 || p[2] < 0 || p[0] >= size.x || p[1] >= size.y ||
                    p[2] >= size.z)
                    continue;
                const int nb = p[0] + (p[1] + p[2] * size.y) * size.x;
                if (cells[nb] == 1 && !seen[nb]) {
                    seen[nb] = true;
                    q.push(nb);
                }
            }
        }
    }
    return out;
}

std::vector<int> CollapseCells(int n, int kind) {
    VoxelData g = kind == 2 ? fixtures::Make({n, n, n}, Shape::Random, Coloring::One, 3, 0.3)
                            : fixtures::Make({n, n, n}, Shape::Solid, Coloring::One);
    if (kind == 1) {  // a crater through the top half
        const glm::vec3 c(n / 2.0f, n / 2.0f, n - 1.0f);
        for (int i = 0; i < g.CellCount(); ++i) {
            const glm::vec3 d = glm::vec3(g.Cell(i)) - c;
            if (d.x * d.x + d.y * d.y + d.z * d.z < n * n * 0.2f) g.Blocks[i].active = false;
        }
    }
    return g.GetVoxels();
}

void BM_Collapse(benchmark::State& state, int n, int kind, bool reference) {
    const auto cells = CollapseCells(n, kind);
    const glm::ivec3 size(n);
    if (voxel::CollapseComponents(cells, size) != FloodFill(cells, size)) {
        state.SkipWithError("component order differs from the flood fill");
        return;
    }
    for (auto _ : state) {
        if (reference)
            benchmark::DoNotOptimize(FloodFill(cells, size));
        else
            benchmark::DoNotOptimize(voxel::CollapseComponents(cells, size));
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}

// 500 voxels removed one by one around a hit on the top face of a 64^3 model.
void BM_Remove(benchmark::State& state, Shape shape, bool linear) {
    const VoxelData base = fixtures::Make({64, 64, 64}, shape, Coloring::One, 5, 0.5);
    const glm::vec3 hit(31.3f, 30.8f, 63.6f);
    for (auto _ : state) {
        state.PauseTiming();
        VoxelData g = base;
        voxel::NearestVoxelFinder finder;
        state.ResumeTiming();
        if (linear) {
            for (int k = 0; k < 500; ++k) {
                const int i = voxel::GetNearestVoxelLinear(g, hit, 40.0f);
                if (i < 0) break;
                g.Blocks[i] = Voxel();
            }
        } else {
            finder.Rebuild(g);  // once per model; counted here to be fair
            benchmark::DoNotOptimize(voxel::RemoveNearestVoxels(g, finder, hit, 500, 40.0f));
        }
    }
    state.counters["per_voxel_us"] = benchmark::Counter(
        500.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The 128^3 noise and checkerboard models take seconds per textbook build (millions of quads);
// they run only with PS_BENCH_HEAVY=1 so that the default run stays short.
bool HeavyModels() {
    const char* v = std::getenv("PS_BENCH_HEAVY");
    return v && *v && *v != '0';
}

void RegisterAll() {
    const std::pair<Shape, const char*> shapes[] = {{Shape::Solid, "solid"},
                                                    {Shape::Sphere, "sphere"},
                                                    {Shape::Terrain, "terrain"},
                                                    {Shape::Random, "noise50"},
                                                    {Shape::Checker, "checker"}};
    const bool heavy = HeavyModels();
    // Goals for Fast against the bitwise mesher: 2x on one colour, 3x with a colour per voxel,
    // 1.5x on noise (no goal on the checkerboard).
    for (auto [shape, sname] : shapes)
        for (Coloring c : {Coloring::One, Coloring::PerVoxel}) {
            const std::string model =
                std::string(sname) + "/" + (c == Coloring::One ? "one" : "per_voxel");
            const double goal = shape == Shape::Random    ? 1.5
                                : shape == Shape::Checker ? 0.0
                                : c == Coloring::One      ? 2.0
                                                          : 3.0;
            benchmark::RegisterBenchmark(("vs_bitwise/62/" + model).c_str(), BM_VsBitwise, shape, c,
                                         model, goal)
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(300);
        }
    for (int n : {32, 62, 64, 128})
        for (auto [shape, sname] : shapes) {
            const bool big = n == 128 && (shape == Shape::Random || shape == Shape::Checker);
            if (big && !heavy) continue;
            for (Coloring c : {Coloring::One, Coloring::PerVoxel})
                for (int b = 0; b < 6; ++b) {
                    const std::string name =
                        std::string("mesh/") + std::to_string(n) + "/" + sname + "/" +
                        (c == Coloring::One ? "one" : "per_voxel") + "/" + kBuilderNames[b];
                    benchmark::RegisterBenchmark(name.c_str(), BM_Mesh, n, shape, c, Builder(b))
                        ->Unit(benchmark::kMicrosecond)
                        ->MinTime(0.04);
                }
        }
    benchmark::RegisterBenchmark("handoff/one_piece_job", BM_Handoff)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(0.1);
    for (int n : {12, 16, 20})
        for (auto [shape, sname] :
             {std::pair{Shape::Sphere, "sphere"}, std::pair{Shape::Random, "noise50"}})
            benchmark::RegisterBenchmark(
                ("inline/" + std::to_string(n) + "/" + sname + "/per_voxel").c_str(),
                BM_InlinePerFace, n, shape)
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.05);
    const char* kinds[] = {"solid", "crater", "fill30"};
    for (int n : {32, 64})
        for (int k = 0; k < 3; ++k)
            for (bool ref : {true, false}) {
                const std::string name = std::string("collapse/") + std::to_string(n) + "/" +
                                         kinds[k] + "/" + (ref ? "flood_fill" : "components");
                benchmark::RegisterBenchmark(name.c_str(), BM_Collapse, n, k, ref)
                    ->Unit(benchmark::kMicrosecond)
                    ->MinTime(0.05);
            }
    for (auto [shape, sname] :
         {std::pair{Shape::Solid, "solid"}, std::pair{Shape::Sphere, "sphere"}})
        for (bool linear : {true, false}) {
            const std::string name =
                std::string("remove500/64/") + sname + "/" + (linear ? "linear_scan" : "finder");
            benchmark::RegisterBenchmark(name.c_str(), BM_Remove, shape, linear)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.05);
        }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintVsBitwise();
    return 0;
}
