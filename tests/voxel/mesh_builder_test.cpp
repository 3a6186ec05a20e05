#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <thread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

#include "grid_fixtures.h"
#include "platform/jobs/job_system.h"
#include "platform/log/log.h"
#include "reference_algorithms.h"
#include "voxel/mesh_builder.h"
#include "voxel/mesh_builder_parallel.h"
#include "voxel/mesh_builder_safe.h"
#include "voxel/mesh_grid.h"

using fixtures::Coloring;
using fixtures::Shape;

namespace {

// A quad as a sortable key: 12 corner floats, the normal and the mesh colour's channels.
using QuadKey = std::tuple<std::array<float, 12>, int, std::array<std::uint8_t, 4>>;

QuadKey KeyOf(const glm::vec3& bl, const glm::vec3& tl, const glm::vec3& tr, const glm::vec3& br,
              int normal, const MeshColor& color) {
    std::array<float, 12> c{bl.x, bl.y, bl.z, tl.x, tl.y, tl.z, tr.x, tr.y, tr.z, br.x, br.y, br.z};
    return {c, normal, {color.r, color.g, color.b, color.a}};
}

std::vector<QuadKey> Keys(const std::vector<MeshQuad>& quads) {
    std::vector<QuadKey> keys;
    for (const MeshQuad& q : quads)
        keys.push_back(KeyOf(q.bottomLeft, q.topLeft, q.topRight, q.bottomRight, q.mask.normal,
                             ToMeshColor(q.mask.color)));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Recovers the quads from mesh arrays (vertices bl, br, tl, tr; the triangle order gives the
// normal), checking the per-quad layout on the way; a compact mesh through its full arrays.
std::vector<QuadKey> Keys(const VoxelMesh& compactOrFull) {
    const VoxelMesh m = FullArrays(compactOrFull);
    std::vector<QuadKey> keys;
    EXPECT_EQ(m.vertices.size() % 4, 0u);
    EXPECT_EQ(m.triangles.size(), m.vertices.size() / 4 * 6);
    EXPECT_EQ(m.colors.size(), m.vertices.size());
    EXPECT_EQ(m.uvs.size(), m.vertices.size());
    for (std::size_t q = 0; q * 4 < m.vertices.size(); ++q) {
        const std::uint32_t b = static_cast<std::uint32_t>(4 * q);
        const std::uint32_t* t = &m.triangles[6 * q];
        int normal = 0;
        if (t[1] == b + 1 && t[2] == b + 3 && t[3] == b + 3 && t[4] == b + 2 && t[5] == b)
            normal = 1;
        else if (t[1] == b + 3 && t[2] == b + 1 && t[3] == b + 3 && t[4] == b && t[5] == b + 2)
            normal = -1;
        EXPECT_NE(normal, 0) << "quad " << q << " has an unexpected triangle order";
        EXPECT_EQ(t[0], b);
        EXPECT_EQ(m.uvs[b + 1], glm::vec2(0, 1));
        EXPECT_EQ(m.uvs[b + 2], glm::vec2(1, 0));
        keys.push_back(KeyOf(m.vertices[b], m.vertices[b + 2], m.vertices[b + 3], m.vertices[b + 1],
                             normal, m.colors[b]));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

enum class Kind { Safe, Normal, NormalParallel, Fast, FastParallel };

std::optional<VoxelMesh> Build(Kind kind, const VoxelData& grid, glm::ivec4 lengths,
                               bool use32 = true) {
    switch (kind) {
        case Kind::Safe: {
            MeshBuilderSafe b;
            b.StartMeshDrawing(grid);
            return b.GetVoxelObject(use32);
        }
        case Kind::Normal:
        case Kind::NormalParallel: {
            MeshBuilder b;
            b.StartMeshDrawing(grid, lengths, pf::jobs::Allocator::Persistent,
                               kind == Kind::NormalParallel);
            return b.GetVoxelObject(use32);
        }
        default: {
            MeshBuilderParallel b;
            b.StartMeshDrawing(grid, lengths, pf::jobs::Allocator::Persistent,
                               kind == Kind::FastParallel);
            return b.GetVoxelObject(use32);
        }
    }
}

const Kind kAllKinds[] = {Kind::Safe, Kind::Normal, Kind::NormalParallel, Kind::Fast,
                          Kind::FastParallel};

bool SameArrays(const VoxelMesh& a, const VoxelMesh& b) {
    return a.quads == b.quads && a.vertices == b.vertices && a.triangles == b.triangles &&
           a.uvs == b.uvs && a.colors == b.colors;
}

// Same set of quads as the textbook mesher, and the very same arrays from every builder and
// thread count (the quad order is fixed, so rebuilding a mesh is repeatable).
void ExpectAllBuildersMatch(const VoxelData& grid, const std::string& what,
                            std::optional<glm::ivec4> lengths = std::nullopt) {
    const auto expected = Keys(reference::GreedyMesh(grid));
    std::optional<VoxelMesh> first;
    for (Kind k : kAllKinds) {
        auto mesh = Build(k, grid, lengths.value_or(voxel::MeshArrayLength(grid.CellCount())));
        ASSERT_TRUE(mesh) << what;
        EXPECT_TRUE(Keys(*mesh) == expected)
            << what << " builder " << static_cast<int>(k) << ": " << mesh->QuadCount()
            << " quads, reference " << expected.size();
        if (!first)
            first = std::move(mesh);
        else
            EXPECT_TRUE(SameArrays(*first, *mesh)) << what << " builder " << static_cast<int>(k);
    }
}

// Bounds recomputed from the vertices.
void ExpectBoundsOfVertices(const VoxelMesh& mesh) {
    const VoxelMesh m = FullArrays(mesh);
    if (m.vertices.empty()) return;
    glm::vec3 lo = m.vertices[0], hi = m.vertices[0];
    for (const glm::vec3& p : m.vertices) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    EXPECT_EQ(m.boundsMin, lo);
    EXPECT_EQ(m.boundsMax, hi);
}

}  // namespace

TEST(MeshGrid, TransposeMovesEveryBit) {
    std::uint64_t a[64], t[64];
    std::mt19937_64 rng(7);
    for (auto& w : a) w = rng();
    std::memcpy(t, a, sizeof a);
    voxel::Transpose64(t);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) ASSERT_EQ((a[r] >> c) & 1, (t[c] >> r) & 1) << r << "," << c;
}

TEST(MeshBuilders, MatchReferenceOnShapesAndColourings) {
    const glm::ivec3 sizes[] = {{1, 1, 1},    {2, 2, 2},  {5, 5, 5},   {8, 3, 5},  {17, 9, 4},
                                {33, 33, 33}, {1, 40, 2}, {65, 3, 70}, {130, 2, 3}};
    const Shape shapes[] = {Shape::Empty,  Shape::Single, Shape::Solid, Shape::Checker,
                            Shape::Sphere, Shape::Random, Shape::Shell, Shape::Terrain};
    const Coloring colorings[] = {Coloring::One, Coloring::Few, Coloring::PerVoxel};
    for (const auto& size : sizes)
        for (Shape s : shapes)
            for (Coloring c : colorings) {
                const auto grid = fixtures::Make(size, s, c, 3);
                ExpectAllBuildersMatch(grid, fixtures::ShapeName(s) + " " + std::to_string(size.x) +
                                                 "x" + std::to_string(size.y) + "x" +
                                                 std::to_string(size.z) + " colouring " +
                                                 std::to_string(static_cast<int>(c)));
            }
}

TEST(MeshBuilders, MatchReferenceOnEveryCubeSizeAndRandomSeeds) {
    for (int n = 1; n <= 33; ++n) {
        for (std::uint32_t seed : {11u, 12u}) {
            const double fill = seed == 11u ? 0.3 : 0.8;
            const auto grid = fixtures::Make({n, n, n}, Shape::Random, Coloring::Few, seed, fill);
            ExpectAllBuildersMatch(grid, "random n=" + std::to_string(n));
        }
    }
}

TEST(MeshBuilders, ColourEqualityIsApproximateAndNeverMatchesNaN) {
    // Colours 1e-6 apart merge; NaN colours never merge, not even with themselves.
    auto grid = fixtures::Make({6, 4, 3}, Shape::Solid, Coloring::One);
    for (std::size_t i = 0; i < grid.Blocks.size(); ++i) {
        glm::vec4 c = grid.Blocks[i].color;
        c.r += (i % 2) * 1e-6f;
        grid.Blocks[i].color = c;
    }
    ExpectAllBuildersMatch(grid, "near colours");
    EXPECT_EQ(reference::GreedyMesh(grid).size(), 6u);

    glm::vec4 nan = grid.Blocks[grid.Index(0, 0, 0)].color;
    nan.g = std::numeric_limits<float>::quiet_NaN();
    grid.Blocks[grid.Index(0, 0, 0)].color = nan;
    grid.Blocks[grid.Index(5, 3, 2)].color = glm::vec4(std::numeric_limits<float>::infinity());
    ExpectAllBuildersMatch(grid, "NaN and infinite colours");
}

TEST(MeshBuilders, EveryColourFormOfTheSnapshotMeshesAlike) {
    // One counted colour, keys of several colours, keys all alike after the count gave up, and
    // float colours (one cell not whole 255ths) each take their own path through the snapshot.
    auto grid = fixtures::Make({20, 18, 16}, Shape::Terrain, Coloring::Few, 4);
    ExpectAllBuildersMatch(grid, "keys of three colours");
    const glm::vec4 one = grid.Blocks[0].color;
    for (std::size_t i = 0; i < grid.Blocks.size(); ++i) grid.Blocks[i].color = one;
    ExpectAllBuildersMatch(grid, "keys all alike");
    auto counted = fixtures::Make({20, 18, 16}, Shape::Terrain, Coloring::One, 4);
    std::uint32_t key = 0;
    EXPECT_TRUE(counted.Blocks.OneColor(&key));
    ExpectAllBuildersMatch(counted, "one counted colour");
    counted.Blocks[counted.Index(3, 4, 0)].color = glm::vec4(0.3f, 0.6f, 0.9f, 1.0f);
    ExpectAllBuildersMatch(counted, "one exact colour");
}

TEST(MeshBuilders, KnownCountsAndMeshLayout) {
    // A 2x1x1 bar of one colour: 6 quads; two colours: 10. A solid cube of any size: 6.
    auto bar = fixtures::Make({2, 1, 1}, Shape::Solid, Coloring::One);
    auto m = Build(Kind::Safe, bar, voxel::MeshArrayLength(2));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->QuadCount(), 6u);
    EXPECT_EQ(m->quads.size(), 6u);
    EXPECT_EQ(FullArrays(*m).triangles.size(), 36u);
    EXPECT_EQ(m->boundsMin, glm::vec3(-0.5f));
    EXPECT_EQ(m->boundsMax, glm::vec3(1.5f, 0.5f, 0.5f));
    bar.Blocks[1].color = glm::vec4(0, 0, 1, 1);
    for (Kind k : kAllKinds) {
        auto two = Build(k, bar, voxel::MeshArrayLength(2));
        ASSERT_TRUE(two);
        EXPECT_EQ(two->quads.size(), 10u);
    }
    for (int n : {1, 7, 64}) {
        auto cube =
            Build(Kind::FastParallel, fixtures::Make({n, n, n}, Shape::Solid, Coloring::One),
                  voxel::MeshArrayLength(n * n * n));
        ASSERT_TRUE(cube);
        EXPECT_EQ(cube->quads.size(), 6u) << n;
    }
    // Every face of a normal +1 quad keeps the winding (bl, br, tr), (tr, tl, bl).
    MeshBuilderSafe b;
    b.StartMeshDrawing(fixtures::Make({1, 1, 1}, Shape::Solid, Coloring::One));
    auto compact = b.GetVoxelObject(false);
    ASSERT_TRUE(compact);
    EXPECT_FALSE(compact->use32BitInt);
    const std::optional<VoxelMesh> one = FullArrays(*compact);
    bool sawPositive = false;
    for (std::uint32_t q = 0; q < 6; ++q) {
        const std::uint32_t* t = &one->triangles[6 * q];
        if (t[1] == 4 * q + 1) {
            sawPositive = true;
            EXPECT_EQ(std::vector<std::uint32_t>(t, t + 6),
                      (std::vector<std::uint32_t>{4 * q, 4 * q + 1, 4 * q + 3, 4 * q + 3, 4 * q + 2,
                                                  4 * q}));
        }
    }
    EXPECT_TRUE(sawPositive);
}

TEST(MeshBuilders, TinyCapacityIsNeverOverrun) {
    // Capacities from zero quads upwards; results must still match and nothing is written past
    // the buffer (the sanitizer build checks the writes).
    const auto grid = fixtures::Make({9, 7, 5}, Shape::Checker, Coloring::PerVoxel);
    for (int quads : {0, 1, 5, 100}) {
        ExpectAllBuildersMatch(grid, "capacity " + std::to_string(quads),
                               glm::ivec4(quads * 4, 0, 0, 0));
    }
    ExpectAllBuildersMatch(fixtures::Make({1, 1, 1}, Shape::Solid, Coloring::One),
                           "one cell, default capacity");
    ExpectAllBuildersMatch(grid, "negative capacity", glm::ivec4(-8, -1, -1, -1));
}

TEST(MeshBuilders, EmptyGridGivesEmptyMesh) {
    for (const glm::ivec3 size : {glm::ivec3(0, 0, 0), glm::ivec3(4, 0, 3), glm::ivec3(3, 3, 3)}) {
        for (Kind k : kAllKinds) {
            auto m = Build(k, *MakeEmptyGrid(size), voxel::MeshArrayLength(27));
            ASSERT_TRUE(m);
            EXPECT_TRUE(m->Empty());
        }
    }
}

TEST(MeshBuilders, FailuresAreLoggedAndGiveNoMesh) {
    pf::LogCapture cap;
    VoxelData broken({3, 3, 3}, std::vector<Voxel>(5));
    for (Kind k : kAllKinds) EXPECT_FALSE(Build(k, broken, voxel::MeshArrayLength(27)));
    EXPECT_TRUE(cap.contains("ERROR BUILDING MESH! \n"));

    // 16,385 quads need more vertices than 16-bit indices address: refused, 32-bit is fine.
    cap.clear();
    auto checker = fixtures::Make({64, 64, 2}, Shape::Checker, Coloring::One);
    EXPECT_FALSE(Build(Kind::Normal, checker, voxel::MeshArrayLength(64 * 64 * 2), false));
    EXPECT_TRUE(cap.contains("ERROR BUILDING MESH! \n"));
    auto big = Build(Kind::Normal, checker, voxel::MeshArrayLength(64 * 64 * 2), true);
    ASSERT_TRUE(big);
    EXPECT_GT(4 * big->QuadCount(), kMax16BitVertices);
}

TEST(MeshBuilders, LifecycleCallsAreSafeInAnyOrder) {
    MeshBuilderParallel b;
    EXPECT_TRUE(b.IsCompleted());
    EXPECT_FALSE(b.GetVoxelObject(true));  // never started
    b.Dispose();
    auto grid = fixtures::Make({20, 20, 20}, Shape::Sphere, Coloring::Few);
    b.StartMeshDrawing(grid, voxel::MeshArrayLength(8000), pf::jobs::Allocator::Persistent, true);
    grid.Blocks.assign(grid.Blocks.size(), Voxel());  // the live grid may change at once
    auto m = b.GetVoxelObject(true);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->Empty());
    EXPECT_FALSE(b.GetVoxelObject(true));  // harvested once
    b.Dispose();
    b.Dispose();
    MeshBuilder dropped;  // destroyed while its job may still run
    dropped.StartMeshDrawing(fixtures::Make({30, 30, 30}, Shape::Random, Coloring::PerVoxel),
                             voxel::MeshArrayLength(27000));
}

TEST(MeshGrid, ExposedFacesCountEveryVisibleFaceInOneCopyAndInSlabs) {
    // Builds size their quad lists by this count: it must be exact whether the copy is taken
    // in one piece or in slabs of layers (each layer counting its pairs with the one below).
    const std::tuple<glm::ivec3, Shape> cases[] = {
        {{1, 1, 1}, Shape::Solid},    {{65, 3, 70}, Shape::Checker}, {{33, 9, 17}, Shape::Random},
        {{72, 72, 80}, Shape::Shell}, {{70, 60, 64}, Shape::Random}, {{64, 64, 64}, Shape::Solid},
    };
    const voxel::MeshGrid::ForEach inTurn = [](int n, const std::function<void(int)>& body) {
        for (int k = 0; k < n; ++k) body(k);
    };
    for (const auto& [size, shape] : cases) {
        const auto g = fixtures::Make(size, shape, Coloring::One, 3, 0.5);
        std::size_t faces = 0;
        for (int z = 0; z < size.z; ++z)
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x) {
                    if (!g.Blocks[g.Index(x, y, z)].active) continue;
                    for (int k = 0; k < 6; ++k) {
                        int p[3] = {x, y, z};
                        p[k / 2] += k % 2 ? 1 : -1;
                        faces += p[0] < 0 || p[1] < 0 || p[2] < 0 || p[0] >= size.x ||
                                 p[1] >= size.y || p[2] >= size.z ||
                                 !g.Blocks[g.Index(p[0], p[1], p[2])].active;
                    }
                }
        for (bool slabs : {false, true}) {
            voxel::MeshGrid m;
            ASSERT_TRUE(slabs ? m.Take(g, inTurn) : m.Take(g));
            EXPECT_EQ(m.ExposedFaces(), faces) << size.x << "x" << size.y << "x" << size.z;
        }
    }
}

TEST(MeshBuilders, LargeGridsMatchReferenceOnWorkers) {
    // Above the size meshed inline and the size whose copy is split into slabs of layers.
    const std::tuple<glm::ivec3, Shape, Coloring> cases[] = {
        {{70, 40, 45}, Shape::Random, Coloring::Few},
        {{48, 48, 48}, Shape::Sphere, Coloring::PerVoxel},
        {{130, 20, 66}, Shape::Terrain, Coloring::One},
        {{72, 72, 80}, Shape::Shell, Coloring::Few},  // a copy shared in slabs (parallel)
    };
    static_assert(72 * 72 * 80 >= voxel::MeshGrid::kSlabCells);
    for (const auto& [size, shape, coloring] : cases) {
        const auto grid = fixtures::Make(size, shape, coloring, 5, 0.4);
        ExpectAllBuildersMatch(grid, fixtures::ShapeName(shape) + " " + std::to_string(size.x) +
                                         "x" + std::to_string(size.y) + "x" +
                                         std::to_string(size.z));
        auto m = Build(Kind::FastParallel, grid, voxel::MeshArrayLength(grid.CellCount()));
        ASSERT_TRUE(m);
        ExpectBoundsOfVertices(*m);
    }
}

TEST(MeshBuilders, ReusedBuilderGivesFreshResultsEveryBuild) {
    // One builder per kind through grids of changing size, shape and colouring, results handed
    // back for reuse: nothing of an earlier build may leak into a later one.
    const VoxelData grids[] = {
        fixtures::Make({60, 50, 40}, Shape::Random, Coloring::PerVoxel, 2, 0.5),
        fixtures::Make({3, 4, 5}, Shape::Solid, Coloring::Few),
        fixtures::Make({64, 64, 64}, Shape::Sphere, Coloring::One),
        *MakeEmptyGrid({10, 10, 10}),
        fixtures::Make({100, 7, 90}, Shape::Terrain, Coloring::Few),
        fixtures::Make({60, 50, 40}, Shape::Checker, Coloring::One),
        // Large and coloured per cell, but with so few faces that it is meshed on the calling
        // thread after all (the worker woken for it goes without work).
        fixtures::Make({40, 40, 40}, Shape::Random, Coloring::PerVoxel, 3, 0.0005),
    };
    MeshBuilderSafe safe;
    MeshBuilder normal;
    MeshBuilderParallel fast;
    for (bool parallel : {false, true}) {
        for (const VoxelData& g : grids) {
            const auto expected = Keys(reference::GreedyMesh(g));
            const glm::ivec4 len = voxel::MeshArrayLength(g.CellCount());
            safe.StartMeshDrawing(g);
            normal.StartMeshDrawing(g, len, pf::jobs::Allocator::Persistent, parallel);
            fast.StartMeshDrawing(g, len, pf::jobs::Allocator::Persistent, parallel);
            for (voxel::MeshBuilderBase* b :
                 std::initializer_list<voxel::MeshBuilderBase*>{&safe, &normal, &fast}) {
                auto m = b->GetVoxelObject(true);
                ASSERT_TRUE(m);
                EXPECT_TRUE(Keys(*m) == expected) << g.Size.x << " parallel " << parallel;
                ExpectBoundsOfVertices(*m);
                b->Dispose();
                b->Recycle(std::move(*m));
            }
        }
        // A broken grid in between fails alone; the next build is whole again.
        pf::LogCapture cap;
        safe.StartMeshDrawing(VoxelData({3, 3, 3}, std::vector<Voxel>(4)));
        EXPECT_FALSE(safe.GetVoxelObject(true));
        EXPECT_TRUE(cap.contains("ERROR BUILDING MESH! \n"));
    }
    safe.ReleaseBuffers();
    safe.StartMeshDrawing(grids[1]);
    auto again = safe.GetVoxelObject(true);
    ASSERT_TRUE(again);
    EXPECT_TRUE(Keys(*again) == Keys(reference::GreedyMesh(grids[1])));
}

TEST(MeshBuilders, KeyedGridsGiveTheSameArraysWrittenDirectlyOrThroughRecords) {
    // A builder writes the vertices of a grid of colour keys straight from the merge unless its
    // last such build merged many faces, then through quad records: a few-colour grid is built
    // both ways in turn (the first build moving its chunks down over the merged faces), a
    // colour per voxel switches back, and every build gives a fresh builder's very arrays.
    const VoxelData grids[] = {
        fixtures::Make({40, 30, 20}, Shape::Terrain, Coloring::Few, 4),
        fixtures::Make({40, 30, 20}, Shape::Terrain, Coloring::Few, 4),
        fixtures::Make({33, 33, 33}, Shape::Sphere, Coloring::PerVoxel, 6),
        fixtures::Make({33, 33, 33}, Shape::Sphere, Coloring::PerVoxel, 6),
        fixtures::Make({25, 20, 30}, Shape::Random, Coloring::Few, 7, 0.6),
        fixtures::Make({25, 20, 30}, Shape::Random, Coloring::Few, 7, 0.6),
    };
    for (bool parallel : {false, true}) {
        MeshBuilderParallel fast;
        MeshBuilderSafe safe;
        for (const VoxelData& g : grids) {
            const glm::ivec4 len = voxel::MeshArrayLength(g.CellCount());
            const auto fresh = Build(parallel ? Kind::FastParallel : Kind::Fast, g, len);
            ASSERT_TRUE(fresh);
            EXPECT_TRUE(Keys(*fresh) == Keys(reference::GreedyMesh(g)));
            fast.StartMeshDrawing(g, len, pf::jobs::Allocator::Persistent, parallel);
            safe.StartMeshDrawing(g);
            for (voxel::MeshBuilderBase* b :
                 std::initializer_list<voxel::MeshBuilderBase*>{&fast, &safe}) {
                auto m = b->GetVoxelObject(true);
                ASSERT_TRUE(m);
                EXPECT_TRUE(SameArrays(*fresh, *m)) << g.Size.x << " parallel " << parallel;
                EXPECT_EQ(m->boundsMin, fresh->boundsMin);
                EXPECT_EQ(m->boundsMax, fresh->boundsMax);
                b->Recycle(std::move(*m));
            }
        }
    }
}

TEST(MeshBuilders, BuildsAheadOfTheirQueuedJobsStayWholeAndTheJobsRunHarmlesslyLater) {
    // Every worker held up: each build is finished by its owner while its worker job waits in
    // the queue. The builder reuses only control blocks no job holds, so after two such builds
    // it meshes on the calling thread; the old jobs, run at last, must not touch a later build.
    std::atomic<bool> go{false};
    std::vector<pf::jobs::JobHandle> gates;
    for (int k = 0; k < pf::jobs::worker_count(); ++k)
        gates.push_back(pf::jobs::schedule([&go] {
            while (!go.load()) std::this_thread::yield();
        }));
    const VoxelData grids[] = {
        fixtures::Make({40, 40, 40}, Shape::Random, Coloring::PerVoxel, 3, 0.5),
        fixtures::Make({30, 20, 50}, Shape::Terrain, Coloring::One),
        fixtures::Make({48, 48, 48}, Shape::Sphere, Coloring::Few),
        fixtures::Make({40, 40, 40}, Shape::Random, Coloring::Few, 4, 0.3),
    };
    MeshBuilderParallel b;
    for (int round = 0; round < 2; ++round) {
        for (const VoxelData& g : grids) {
            b.StartMeshDrawing(g, voxel::MeshArrayLength(g.CellCount()));
            auto m = b.GetVoxelObject(true);
            ASSERT_TRUE(m);
            EXPECT_TRUE(Keys(*m) == Keys(reference::GreedyMesh(g))) << g.Size.x;
            b.Dispose();
            b.Recycle(std::move(*m));
        }
        go.store(true);  // the queued jobs run now, and the next round reuses what they held
        for (auto& h : gates) h.complete();
        pf::jobs::complete_all();
        gates.clear();
    }
}

TEST(MeshBuilders, WorkersFinishWithoutTheOwnerAndIgnoreLaterEdits) {
    // The game's way: start, change the live grid at once, poll once per frame, then harvest.
    // With a colour per cell the build reads the grid's own keys, which the edits must not
    // reach; the grid reads back its edits.
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    for (Coloring coloring : {Coloring::Few, Coloring::PerVoxel})
        for (bool parallel : {false, true}) {
            auto grid = fixtures::Make({64, 64, 64}, Shape::Random, coloring, 9, 0.3);
            const auto expected = Keys(reference::GreedyMesh(grid));
            MeshBuilderParallel b;
            b.StartMeshDrawing(grid, voxel::MeshArrayLength(grid.CellCount()),
                               pf::jobs::Allocator::Persistent, parallel);
            for (std::size_t i = 0; i < grid.Blocks.size(); i += 3) grid.Blocks[i] = Voxel();
            for (std::size_t i = 1; i < grid.Blocks.size(); i += 5) grid.Blocks[i].color = red;
            while (!b.IsCompleted()) std::this_thread::yield();
            auto m = b.GetVoxelObject(true);
            ASSERT_TRUE(m);
            EXPECT_TRUE(Keys(*m) == expected)
                << "colouring " << static_cast<int>(coloring) << " parallel " << parallel;
            EXPECT_EQ(static_cast<glm::vec4>(grid.Blocks[1].color), red);
            EXPECT_FALSE(grid.Blocks[3].active);
            // Built again, the edits show.
            b.Dispose();
            auto again = Build(Kind::Fast, grid, voxel::MeshArrayLength(grid.CellCount()));
            ASSERT_TRUE(again);
            EXPECT_TRUE(Keys(*again) == Keys(reference::GreedyMesh(grid)));
        }
}

TEST(MeshBuilders, CompactVerticesUpTo511CellsAndFullArraysPastThem) {
    // The same quads either way; a grid past the compact layout's coordinates gets the arrays.
    struct Case {
        glm::ivec3 size;
        bool compact;
    };
    for (const Case& c :
         {Case{{511, 3, 2}, true}, Case{{2, 512, 3}, false}, Case{{3, 2, 600}, false}}) {
        const auto grid = fixtures::Make(c.size, Shape::Terrain, Coloring::Few, 5);
        const std::string what = std::to_string(c.size.x) + "x" + std::to_string(c.size.y) + "x" +
                                 std::to_string(c.size.z);
        ExpectAllBuildersMatch(grid, what);
        for (Kind k : kAllKinds) {
            auto m = Build(k, grid, voxel::MeshArrayLength(grid.CellCount()));
            ASSERT_TRUE(m);
            EXPECT_EQ(m->Compact(), c.compact) << what;
            EXPECT_EQ(m->vertices.empty(), c.compact) << what;
            ExpectBoundsOfVertices(*m);
        }
    }
}

TEST(MeshBuilders, FaceCodesAgreeWithTheWindingAndUvs) {
    // What the shaders read from a compact vertex (normal, uv) is what the full arrays of the
    // same quad give: the winding's normal and the uv of its corner.
    const auto grid = fixtures::Make({9, 8, 7}, Shape::Sphere, Coloring::PerVoxel, 3);
    auto m = Build(Kind::Fast, grid, voxel::MeshArrayLength(grid.CellCount()));
    ASSERT_TRUE(m && m->Compact());
    const VoxelMesh full = FullArrays(*m);
    // The vertices the records stand for, as the renderer rebuilds them.
    std::vector<pf::render::VoxelVertex> vertices(4 * m->quads.size());
    for (std::size_t q = 0; q < m->quads.size(); ++q)
        pf::render::expand_voxel_quad(m->quads[q], &vertices[4 * q]);
    ASSERT_EQ(full.vertices.size(), vertices.size());
    int faces[6] = {};
    for (std::size_t q = 0; q < m->QuadCount(); ++q) {
        const std::uint32_t* t = &full.triangles[6 * q];
        const glm::vec3 wound = glm::normalize(glm::cross(
            full.vertices[t[1]] - full.vertices[t[0]], full.vertices[t[2]] - full.vertices[t[0]]));
        for (int k = 0; k < 4; ++k) {
            const pf::render::VoxelVertex& v = vertices[4 * q + k];
            EXPECT_EQ(pf::render::voxel_normal(v), wound) << "quad " << q;
            EXPECT_EQ(pf::render::voxel_face(v), pf::render::voxel_face(vertices[4 * q]));
            // The uv corners put back in the full arrays' order are the pattern every quad had.
            EXPECT_EQ(full.uvs[4 * q + k], glm::vec2(k >> 1, k & 1)) << "quad " << q;
        }
        // Drawn with the shared pattern, both triangles face the same way.
        for (int tri = 0; tri < 2; ++tri) {
            glm::vec3 p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = pf::render::voxel_position(
                    vertices[4 * q + pf::render::kVoxelQuadPattern[3 * tri + k]]);
            EXPECT_EQ(glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0])), wound) << "quad " << q;
        }
        ++faces[pf::render::voxel_face(vertices[4 * q])];
    }
    for (int f = 0; f < 6; ++f) EXPECT_GT(faces[f], 0) << "face " << f;
}
