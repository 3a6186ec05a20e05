/*
 * Checks nearest voxel search, crater and cluster removal, and the cutting of loose parts, partly
 * against plain reference versions and partly against results worked out by hand. The grid's
 * active flags are the truth, and a NearestVoxelFinder is built from a grid and handed that grid
 * again with each query. Removal clears cells in the grid while the finder keeps up, but a cell
 * that becomes active again needs Rebuild. For collapse, the component list is computed first and
 * CutCollapsedPieces then applies it to the grid, which may have changed in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/common.hpp>
#include <limits>
#include <random>

#include "grid_fixtures.h"
#include "platform/log/log.h"
#include "reference_algorithms.h"
#include "voxel/collapse.h"
#include "voxel/destruction.h"
#include "voxel/nearest_voxel.h"

using fixtures::Coloring;
using fixtures::Shape;
using namespace voxel;

TEST(NearestVoxel, AgreesWithTheLinearScanEverywhere) {
    // Points inside, on cell centres and half-way (ties), outside and far away; limits including
    // 0, negative and NaN.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float limits[] = {10.0f, 0.0f, 1.0f, 2.5f, 100.0f, -1.0f, nan};
    // The fixed seed gives the same points on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    // The range extends past both ends of the 37 by 21 by 30 grid, so points fall outside on every
    // side as well as inside.
    std::uniform_real_distribution<float> uni(-12.0f, 45.0f);
    for (Shape s : {Shape::Random, Shape::Shell, Shape::Single, Shape::Empty}) {
        VoxelData g = fixtures::Make({37, 21, 30}, s, Coloring::One, 9, 0.05);
        NearestVoxelFinder finder(g);
        for (int k = 0; k < 400; ++k) {
            glm::vec3 p(uni(rng), uni(rng), uni(rng));
            // Every third point is rounded down, and odd k adds a half. A point at 3.5 is equally
            // far from cells 3 and 4, which tests that both searches break ties the same way.
            if (k % 3 == 0) p = glm::floor(p) + (k % 2 ? 0.5f : 0.0f);
            if (k == 7) p = glm::vec3(1e30f, 0, 0);
            if (k == 8) p = glm::vec3(nan, 1, 1);
            const float limit = limits[k % 7];
            ASSERT_EQ(finder.GetNearestVoxel(g, p, limit), reference::NearestLinear(g, p, limit))
                << fixtures::ShapeName(s) << " p=" << p.x << "," << p.y << "," << p.z
                << " limit=" << limit;
        }
    }
}

TEST(NearestVoxel, RemovalOrderMatchesTheLinearScan) {
    // Craters in a solid model: the finder is told of some removals, learns others from the grid,
    // and must give the same cells in the same order as a linear scan over the grid.
    VoxelData a = fixtures::Make({40, 40, 40}, Shape::Solid, Coloring::Few);
    // The copy is changed only by the linear scan, so the two removals cannot influence each
    // other.
    VoxelData b = a;
    NearestVoxelFinder finder(a);
    const glm::vec3 hits[] = {{20, 20, 39.4f}, {0, 0, 0}, {20.5f, 20.5f, 39.5f}, {-30, 5, 5}};
    for (const glm::vec3& p : hits) {
        const auto removed = RemoveNearestVoxels(a, finder, p, 300, 40.0f);
        std::vector<int> expected;
        for (int k = 0; k < 300; ++k) {
            // The scan runs again after each removal, because the cell just cleared decides which
            // one is nearest next. The loop ends early when nothing is left within 40.
            const int i = reference::NearestLinear(b, p, 40.0f);
            if (i < 0) break;
            expected.push_back(i);
            b.Blocks[i] = Voxel();
        }
        ASSERT_EQ(removed.size(), expected.size());
        for (std::size_t k = 0; k < removed.size(); ++k) ASSERT_EQ(removed[k].index, expected[k]);
        // The finder still believes this cell is filled, so it must check the grid's active flag
        // before returning it. The same edit goes into b, or the two grids would drift apart.
        a.Blocks[a.Index(10, 10, 10)] = Voxel();  // an edit the finder is not told about
        b.Blocks[b.Index(10, 10, 10)] = Voxel();
    }
    // Cells that become active again are found after a rebuild.
    a.Blocks[0] = Voxel(glm::vec4(255), true);
    // Cell 0 was emptied by the hit at the origin, so the finder has dropped it. Setting the flag
    // in the grid is not enough to bring it back.
    finder.Rebuild(a);
    EXPECT_EQ(finder.GetNearestVoxel(a, {-1, -1, -1}, 10.0f), 0);
    // Beyond the search limit (sqrt 999) nothing is found, whatever the maximum distance.
    VoxelData far = fixtures::Make({40, 1, 1}, Shape::Empty, Coloring::One);
    far.Blocks[39].active = true;
    // The cell lies 39 away, and 39 squared is 1521, above 999. From x 8 the distance is 31, and
    // 961 is inside the limit.
    EXPECT_EQ(NearestVoxelFinder(far).GetNearestVoxel(far, {0, 0, 0}, 1000.0f), -1);
    EXPECT_EQ(NearestVoxelFinder(far).GetNearestVoxel(far, {8, 0, 0}, 1000.0f), 39);
}

TEST(Destruction, CountsRadiusAndRandomNeighbours) {
    // The count is the product with its fraction dropped: 0.99 gives 0 and 2.5 times 2 gives 5.
    // Negative and NaN input gives 0, and a product too large for an int stops at INT32_MAX.
    EXPECT_EQ(RemovalCount(1.0f, 0.99f), 0);
    EXPECT_EQ(RemovalCount(2.5f, 2.0f), 5);
    EXPECT_EQ(RemovalCount(-3.0f, 30.0f), 0);
    EXPECT_EQ(RemovalCount(std::numeric_limits<float>::quiet_NaN(), 30.0f), 0);
    EXPECT_EQ(RemovalCount(1e30f, 30.0f), INT32_MAX);
    // A negative radius selects the second argument instead, while 0 is a real radius and stays 0.
    EXPECT_EQ(SearchRadius(-1.0f, 10.0f), 10.0f);
    EXPECT_EQ(SearchRadius(0.0f, 10.0f), 0.0f);
    EXPECT_EQ(ClusterSize(true, 5.0f, 0.5f, 7), 2);  // 2.5 rounds to even
    EXPECT_EQ(ClusterSize(true, 7.0f, 0.5f, 7), 4);  // 3.5 rounds to even
    EXPECT_EQ(ClusterSize(false, 7.0f, 0.5f, 7), 7);

    VoxelData g = fixtures::Make({3, 3, 3}, Shape::Empty, Coloring::One);
    const int centre = g.Index(1, 1, 1);
    EXPECT_EQ(GetRandomNeighboar(g, centre, 0), -1);
    g.Blocks[g.Index(1, 0, 1)].active = true;  // direction 4 (-y)
    g.Blocks[g.Index(1, 1, 2)].active = true;  // direction 2 (+z)
    EXPECT_EQ(GetRandomNeighboar(g, centre, 0), g.Index(1, 1, 2));
    // The search begins at the given direction and takes the first active neighbour: direction 3
    // is empty, so 4 is returned.
    EXPECT_EQ(GetRandomNeighboar(g, centre, 3), g.Index(1, 0, 1));
    EXPECT_EQ(GetRandomNeighboar(g, centre, 5), g.Index(1, 1, 2));  // wraps 5 -> 0 -> 1 -> 2
    EXPECT_EQ(GetRandomNeighboar(g, g.Index(0, 0, 0), 3), -1);      // outside cells skipped
    // The grid has 27 cells, so 99 is no valid index and gives -1 instead of a read past the end.
    EXPECT_EQ(GetRandomNeighboar(g, 99, 0), -1);
}

TEST(Destruction, ClusterEndsWhenNoNeighbourIsLeft) {
    VoxelData g = fixtures::Make({5, 1, 1}, Shape::Solid, Coloring::PerVoxel);
    g.Blocks[3].active = false;
    NearestVoxelFinder finder(g);
    // The cluster starts at the cell nearest the hit and moves from neighbour to neighbour. Cell 3
    // is empty, so after 0, 1 and 2 it ends with three of the ten requested, and cell 4 stays.
    const auto c = CutCluster(g, finder, {0, 0, 0}, 10, 10.0f, [] { return 0; });
    ASSERT_TRUE(c);
    EXPECT_EQ(c->indices, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(c->voxels[2].position, glm::vec3(2, 0, 0));
    EXPECT_FALSE(g.Blocks[1].active);
    EXPECT_TRUE(g.Blocks[4].active);
    EXPECT_FALSE(CutCluster(g, finder, {0, 0, 0}, 3, 1.0f, nullptr));  // cell 4 is out of reach
    // A request for zero voxels yields a result with an empty list, which differs from the missing
    // result above, where no cell was in reach. Nothing is removed.
    const auto none = CutCluster(g, finder, {0, 0, 0}, 0, 10.0f, nullptr);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->indices.empty());
    EXPECT_TRUE(g.Blocks[4].active);
}

TEST(Destruction, PieceGridShiftsToItsMinimum) {
    pf::LogCapture cap;
    std::vector<PieceVoxel> voxels = {{{4, 7, 2}, {255, 0, 0, 255}}, {{5, 9, 2}, {0, 255, 0, 255}}};
    auto piece = BuildPieceGrid(voxels);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->min, glm::vec3(4, 7, 2));
    // The corners (4, 7, 2) and (5, 9, 2) give a size of 2 by 3 by 1, as both ends count. The
    // second voxel moves to (1, 2, 0), and its 0 to 255 colour becomes 0 to 1.
    EXPECT_EQ(piece->grid.Size, glm::ivec3(2, 3, 1));
    EXPECT_EQ(piece->grid.GetVoxelCount(), 2);
    EXPECT_EQ(piece->grid.Blocks[piece->grid.Index(1, 2, 0)].color, glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(BuildPieceGrid({}));
    EXPECT_TRUE(cap.contains("Fragment Length can not be zero"));
    voxels.push_back({{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 1, 1, 255}});
    // A voxel with a NaN position is logged, and the piece is still built from the others.
    EXPECT_TRUE(BuildPieceGrid(voxels));
    EXPECT_TRUE(cap.contains("Error: Position"));
    EXPECT_FALSE(BuildPieceGrid({{{0, 0, 0}, {}}, {{1e9f, 1e9f, 0}, {}}}));  // absurd box
}

TEST(Collapse, ComponentsInTheSameOrderAsTheOpenListSearch) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        for (double fill : {0.25, 0.45, 0.7}) {
            // The sizes run from 10 to 15 in x and 5 to 7 in z, so mixed up axes would not go
            // unnoticed.
            const glm::ivec3 size(9 + seed, 7, 5 + seed % 3);
            const auto g = fixtures::Make(size, Shape::Random, Coloring::One, seed, fill);
            const auto cells = g.GetVoxels();
            ASSERT_EQ(CollapseComponents(cells, size), reference::Collapse(cells, size))
                << "seed " << seed << " fill " << fill;
        }
    }
    EXPECT_TRUE(CollapseComponents(std::vector<int>(8, 0), {2, 2, 2}).empty());
    EXPECT_TRUE(CollapseComponents({1, 1}, {3, 1, 1}).empty());  // wrong length
    // The result lists the cells of one component after another with -1 between them: cells 0 and
    // 2 do not touch, so each stands alone.
    EXPECT_EQ(CollapseComponents({1, 0, 1}, {3, 1, 1}), (std::vector<int>{0, -1, 2}));
}

TEST(Collapse, BuilderRunsOnAWorkerAndCutsAllButTheLargest) {
    // Two equal bars and a single cell: the bar holding the first active cell stays.
    VoxelData g = fixtures::Make({7, 3, 1}, Shape::Empty, Coloring::PerVoxel);
    for (int x : {0, 1, 2, 4, 5, 6}) g.Blocks[g.Index(x, 0, 0)] = Voxel(glm::vec4(x * 10), true);
    g.Blocks[g.Index(3, 2, 0)] = Voxel(glm::vec4(99), true);
    CollapseBuilder builder(g.GetVoxels(), g.Size);
    const auto result = builder.GetResult();
    builder.Dispose();
    // Cell (3, 2, 0) has index 3 + 2 * 7 = 17. The two bars and the single cell make three groups
    // separated by -1.
    EXPECT_EQ(result, (std::vector<int>{0, 1, 2, -1, 4, 5, 6, -1, 17}));
    // The result already contains cell 5, so cutting must look at the grid again. The second bar
    // then comes out as 4 and 6, without the cell that is gone.
    g.Blocks[g.Index(5, 0, 0)] = Voxel();  // removed while the job ran
    NearestVoxelFinder finder(g);
    const auto cut = CutCollapsedPieces(g, result, &finder);
    EXPECT_EQ(cut.kept, 0);
    ASSERT_EQ(cut.pieces.size(), 2u);
    EXPECT_EQ(cut.pieces[0].indices, (std::vector<int>{4, 6}));
    // Cell 6 was made with 60 in all four channels, yet its alpha comes back as 255. The expected
    // value repeats the division and multiplication by 255 to get the same float rounding.
    EXPECT_EQ(cut.pieces[0].voxels[1].color255,
              glm::vec4(60.0f / 255 * 255, 60.0f / 255 * 255, 60.0f / 255 * 255, 255));
    EXPECT_EQ(cut.pieces[1].indices, (std::vector<int>{17}));
    EXPECT_EQ(g.GetVoxelCount(), 3);
    // The finder was passed to the cut and no longer offers cells 4 and 6, so the nearest one left
    // from x 6 is cell 2, the end of the bar that stayed.
    EXPECT_EQ(finder.GetNearestVoxel(g, {6, 0, 0}, 10.0f), 2);
    // A single component cuts nothing.
    EXPECT_TRUE(CutCollapsedPieces(g, {0, 1, 2}).pieces.empty());
}
