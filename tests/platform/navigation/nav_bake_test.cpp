/*
 * Feeds small triangle meshes to bake() and checks which faces become walkable, how bad input is
 * refused and how a region limits the output. Each test builds its mesh with TestMesh, then reads
 * success from ok(), the baked tiles from data and the reason for a failure from error; no state
 * is shared between tests. Expected tile counts rest on a default grid with borders at multiples
 * of 12.8 m, so moving a floor can change them.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "nav_test_geometry.h"
#include "platform/navigation/nav_bake.h"

namespace pf::nav {
namespace {

using testing::TestMesh;

TEST(NavBake, UpFacingFloorIsWalkableAndDownFacingIsNot) {
    TestMesh up;
    up.floor(-5.0f, -5.0f, 5.0f, 5.0f);
    const BakeResult r = bake(up.vertices, up.indices);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.data.empty());
    EXPECT_GT(r.data.polygon_count(), 0);
    // Two tiles by two (the floor straddles the origin); walkable area kept off the open edges.
    EXPECT_EQ(r.data.tile_count(), 4u);
    EXPECT_GT(r.data.bounds_min().x, -5.0f);
    EXPECT_LT(r.data.bounds_max().x, 5.0f);
    // Together with the check above this puts the west edge between -5 and -4: trimmed, but by
    // less than a metre.
    EXPECT_LT(r.data.bounds_min().x, -4.0f);

    TestMesh down;
    down.floor(-5.0f, -5.0f, 5.0f, 5.0f, 0.0f, /*flipped=*/true);
    const BakeResult d = bake(down.vertices, down.indices);
    EXPECT_FALSE(d.ok());
    EXPECT_NE(d.error.find("no walkable surface"), std::string::npos) << d.error;
}

TEST(NavBake, BadInputGivesAnError) {
    // A const float is not a constant expression, so the lambdas that use it must capture it,
    // hence their [=].
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(TestMesh&, NavBuildSettings&)> spoil;
        const char* fragment;
    };
    // The row edits rely on the order in which floor() emits its data: four vertices and the
    // indices 0, 1, 2, 0, 2, 3. Index 4 is thus a 2 that becomes 99, and dropping the last index
    // leaves five, which is no whole number of triangles.
    const Case cases[] = {
        {"no vertices", [](TestMesh& m, NavBuildSettings&) { m.vertices.clear(); }, "empty"},
        {"no triangles", [](TestMesh& m, NavBuildSettings&) { m.indices.clear(); }, "empty"},
        {"partial triangle", [](TestMesh& m, NavBuildSettings&) { m.indices.pop_back(); },
         "three per triangle"},
        {"index out of range", [](TestMesh& m, NavBuildSettings&) { m.indices[4] = 99; },
         "index 4 is 99"},
        {"NaN vertex", [=](TestMesh& m, NavBuildSettings&) { m.vertices[2].y = nan; }, "vertex 2"},
        {"infinite vertex",
         [](TestMesh& m, NavBuildSettings&) {
             m.vertices[1].x = std::numeric_limits<float>::infinity();
         },
         "vertex 1"},
        {"far too wide",
         [](TestMesh& m, NavBuildSettings&) {
             // 1,800,000 m at 12.8 m a tile is about 140,000 tiles along x alone. The coordinates
             // are finite, so it is the size of the grid that has to be refused.
             m.vertices[0].x = -900000.0f;
             m.vertices[2].x = 900000.0f;
         },
         "tiles"},
        {"NaN cell size", [=](TestMesh&, NavBuildSettings& s) { s.cell_size = nan; }, "cell_size"},
        {"negative radius", [](TestMesh&, NavBuildSettings& s) { s.agent_radius = -1.0f; },
         "agent_radius"},
        {"vertical slope", [](TestMesh&, NavBuildSettings& s) { s.agent_max_slope = 90.0f; },
         "agent_max_slope"},
        {"tile not whole cells", [](TestMesh&, NavBuildSettings& s) { s.tile_size = 12.7f; },
         "whole number"},
        {"agent shorter than three cells",
         [](TestMesh&, NavBuildSettings& s) { s.agent_height = 0.15f; }, "three cell heights"},
    };
    for (const Case& c : cases) {
        TestMesh m;
        m.floor(-5.0f, -5.0f, 5.0f, 5.0f);
        NavBuildSettings s;
        // Mesh and settings are rebuilt for each case, so the spoiled value is the one thing wrong
        // and the error can be pinned to it.
        c.spoil(m, s);
        const BakeResult r = bake(m.vertices, m.indices, s);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_TRUE(r.data.empty()) << c.name;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.name << ": " << r.error;
    }
}

TEST(NavBake, RegionSelectsTilesOfTheWorldGrid) {
    TestMesh m;
    m.floor(-12.8f, 1.0f, 12.8f, 11.0f);  // one row of tiles (z in [0, 12.8)), two columns
    const BakeResult all = bake(m.vertices, m.indices);
    ASSERT_TRUE(all.ok()) << all.error;
    EXPECT_EQ(all.data.tile_count(), 2u);

    const BakeResult west =
        bake(m.vertices, m.indices, {}, NavBounds{{-12.8f, 0, 0}, {0, 0, 12.8f}});
    ASSERT_TRUE(west.ok()) << west.error;
    ASSERT_EQ(west.data.tile_count(), 1u);
    // Tile coordinates count from the world origin, not from the region's corner: x from -12.8 to
    // 0 is tile -1.
    EXPECT_EQ(west.data.tiles()[0].x, -1);
    EXPECT_EQ(west.data.tiles()[0].z, 0);
    // Geometry beyond the region keeps the seam walkable: the area reaches the tile border.
    EXPECT_NEAR(west.data.bounds_max().x, 0.0f, 0.5f);

    // The floor ends at x = 12.8, so this region holds no geometry. That counts as a failure, not
    // as an empty success.
    const BakeResult none = bake(m.vertices, m.indices, {}, NavBounds{{50, 0, 50}, {60, 0, 60}});
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.error.find("region"), std::string::npos) << none.error;
}

}  // namespace
}  // namespace pf::nav
