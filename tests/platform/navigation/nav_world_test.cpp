/*
 * Checks path, raycast and nearest-point queries on a NavWorld, and how its answers change as
 * baked pieces are added and removed. Data flows one way: a TestMesh is baked to NavData,
 * add_data() returns a handle for it, and that handle is what later removes the piece. The wall
 * tests get a fresh world holding one floor; the others build their own. Data can be used only if
 * its tile grid matches the world's.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "nav_test_geometry.h"
#include "platform/log/log.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_world.h"

namespace pf::nav {
namespace {

using testing::TestMesh;

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failed bake
// the data is still returned, and add_data() then gets a piece without tiles.
NavData bake_ok(const TestMesh& m, const std::optional<NavBounds>& region = std::nullopt) {
    BakeResult r = bake(m.vertices, m.indices, {}, region);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.data;
}

class NavWallWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no query runs against an
        // empty world.
        ASSERT_TRUE(world.add_data(bake_ok(testing::floor_with_wall())).valid());
    }
    NavWorld world;
};

TEST_F(NavWallWorld, PathGoesAroundTheWall) {
    const NavPath path = world.find_path({0, 0, -5}, {0, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, -5.0f, 0.1f);
    EXPECT_NEAR(path.corners.back().z, 5.0f, 0.1f);
    // Around an end of the wall: about 2 * sqrt(6.5² + 5²) instead of 10 straight through.
    EXPECT_GT(path.length(), 15.0f);
    // The formula above gives about 16.4 m. The upper limit leaves room for corner rounding but
    // not for a needless detour.
    EXPECT_LT(path.length(), 18.0f);
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const glm::vec3 a = path.corners[i - 1], b = path.corners[i];
        // Skips segments that stay on one side of z = 0. The remaining ones have ends with
        // different z, so the division below cannot be by zero.
        if ((a.z < 0) == (b.z < 0)) continue;
        // Interpolates x where the segment meets z = 0. From (-7, -1) to (-6.6, 1) in x and z this
        // is -7 + 0.4 * 1 / 2 = -6.8, which clears the wall's end at -6.
        const float x_at_wall = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
        EXPECT_GT(std::fabs(x_at_wall), 6.0f) << "segment " << i << " crosses the wall";
    }
}

TEST_F(NavWallWorld, RaycastStopsAtTheWallAndPassesAlongIt) {
    const NavRaycastHit hit = world.raycast({0, 0, -5}, {0, 0, 5});
    EXPECT_TRUE(hit.blocked);
    // The walkable edge lies one agent radius in front of the wall.
    EXPECT_NEAR(hit.position.z, -0.75f, 0.25f);
    EXPECT_NEAR(hit.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
    EXPECT_NEAR(hit.distance, 4.25f, 0.25f);

    // Runs parallel to the wall and inside the floor's edges at x = ±10. An unblocked ray reports
    // its end point and full length.
    const NavRaycastHit clear = world.raycast({-8, 0, -5}, {8, 0, -5});
    EXPECT_FALSE(clear.blocked);
    EXPECT_NEAR(clear.position.x, 8.0f, 1e-3f);
    EXPECT_NEAR(clear.distance, 16.0f, 1e-2f);
}

TEST_F(NavWallWorld, NearestPointSnapsOntoTheMeshWithinReach) {
    const auto above = world.nearest_point({3, 1.5f, 3}, 2.0f);
    ASSERT_TRUE(above.has_value());
    EXPECT_NEAR(above->x, 3.0f, 1e-3f);
    EXPECT_NEAR(above->y, 0.0f, 0.2f);

    // This point lies inside the wall, which spans z = ±0.25. The nearest walkable edge is about
    // 0.75 from the centre line on either side, so the check takes the absolute value and leaves
    // some slack.
    const auto in_wall = world.nearest_point({0, 0, 0.1f}, 2.0f);
    ASSERT_TRUE(in_wall.has_value());
    EXPECT_GT(std::fabs(in_wall->z), 0.6f);

    EXPECT_FALSE(world.nearest_point({50, 0, 50}, 2.0f).has_value());
    // The point is on the floor, so the NaN reach alone must make the query come back empty.
    EXPECT_FALSE(world.nearest_point({3, 0, 3}, std::nanf("")).has_value());
}

TEST(NavWorld, AddingAndRemovingDataChangesReachability) {
    // One floor baked as two pieces that meet at x = 0 on a tile border.
    TestMesh m;
    m.floor(-12.0f, -5.0f, 12.0f, 5.0f);
    // Both regions end exactly on the tile border at x = 0. Each bake still sees the whole floor,
    // so neither piece is trimmed there and the two can connect.
    const NavData west = bake_ok(m, NavBounds{{-12.8f, 0, -12.8f}, {0, 0, 12.8f}});
    const NavData east = bake_ok(m, NavBounds{{0, 0, -12.8f}, {12.8f, 0, 12.8f}});
    // A separate floor east of a 2 m gap: on the mesh but out of reach.
    TestMesh island_mesh;
    island_mesh.floor(1.0f, -5.0f, 12.0f, 5.0f);
    // Baked without the other floor, its west side is an open edge and is trimmed, so nothing
    // links it to the west piece.
    const NavData island = bake_ok(island_mesh);
    const glm::vec3 a{-5, 0, 0}, b{5, 0, 0};

    NavWorld world;
    EXPECT_EQ(world.find_path(a, b).status, NavPathStatus::Invalid);
    const NavDataHandle hw = world.add_data(west);
    ASSERT_TRUE(hw.valid());
    EXPECT_EQ(world.find_path(a, b).status, NavPathStatus::Invalid);  // b is far from any mesh

    const NavDataHandle he = world.add_data(east);
    ASSERT_TRUE(he.valid());
    EXPECT_NE(hw, he);
    const NavPath joined = world.find_path(a, b);
    EXPECT_EQ(joined.status, NavPathStatus::Complete);
    EXPECT_NEAR(joined.length(), 10.0f, 0.1f);
    EXPECT_EQ(world.data_count(), 2u);

    EXPECT_TRUE(world.remove_data(he));
    EXPECT_FALSE(world.contains(he));
    // A handle is spent once its data is removed; using it again returns false and changes
    // nothing.
    EXPECT_FALSE(world.remove_data(he));
    EXPECT_EQ(world.find_path(a, b).status, NavPathStatus::Invalid);

    // The island covers the same grid tiles as the east piece, which was removed above.
    const NavDataHandle hi = world.add_data(island);
    ASSERT_TRUE(hi.valid());
    // Both ends now find mesh, but on separate pieces. That gives Partial, where a goal with no
    // mesh near it gave Invalid.
    const NavPath cut = world.find_path(a, b);
    EXPECT_EQ(cut.status, NavPathStatus::Partial);
    ASSERT_FALSE(cut.corners.empty());
    EXPECT_NEAR(cut.corners.back().x, 0.0f, 0.3f);  // ends at the west piece's edge

    // The same data added twice stacks; removing one copy leaves the other.
    const NavDataHandle again = world.add_data(west);
    ASSERT_TRUE(again.valid());
    EXPECT_TRUE(world.remove_data(hw));
    // Both points lie on the west floor, so the answer depends on the second copy alone.
    EXPECT_EQ(world.find_path(a, {-1, 0, 0}).status, NavPathStatus::Complete);
    EXPECT_TRUE(world.remove_data(again));
    EXPECT_EQ(world.find_path(a, {-1, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_TRUE(world.remove_data(hi));
    EXPECT_EQ(world.data_count(), 0u);
}

TEST(NavWorld, RejectsDataItCannotUse) {
    TestMesh m;
    m.floor(-5.0f, -5.0f, 5.0f, 5.0f);
    NavBuildSettings coarse;
    // The bake itself succeeds with this size; the refusal comes from the world, whose default
    // grid differs.
    coarse.tile_size = 6.4f;
    const BakeResult other_grid = bake(m.vertices, m.indices, coarse);
    ASSERT_TRUE(other_grid.ok()) << other_grid.error;

    NavWorld world;
    // Stays open to the end of the test, so it also catches what the constructor of the broken
    // world logs further down.
    LogCapture cap;
    std::string error;
    EXPECT_FALSE(world.add_data(other_grid.data, &error).valid());
    EXPECT_NE(error.find("6.4 m tile grid"), std::string::npos) << error;
    EXPECT_TRUE(cap.contains("6.4 m tile grid"));
    EXPECT_FALSE(world.add_data(NavData{}, &error).valid());
    EXPECT_NE(error.find("no tiles"), std::string::npos) << error;
    EXPECT_EQ(world.data_count(), 0u);

    NavWorldSettings broken;
    broken.tile_size = std::nanf("");
    // Construction with a NaN tile size still yields an object, one that reports not ready. The
    // calls below must turn into plain refusals, with no crash.
    NavWorld off(broken);
    EXPECT_FALSE(off.ready());
    EXPECT_TRUE(cap.contains("navigation world settings are unusable"));
    EXPECT_FALSE(off.add_data(bake_ok(m)).valid());
    EXPECT_EQ(off.find_path({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
    // Nothing is claimed about this handle's validity, only that update() and on_mesh() cope with
    // it.
    const AgentHandle agent = off.add_agent({0, 0, 0});
    off.update(0.1f);
    EXPECT_FALSE(off.on_mesh(agent));
}

}  // namespace
}  // namespace pf::nav
