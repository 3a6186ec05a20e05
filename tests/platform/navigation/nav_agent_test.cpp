/*
 * Tests agents that walk on baked navigation meshes. Each test bakes simple floors, adds the data
 * to a NavWorld, places agents and sets destinations, then advances the world in fixed frames and
 * checks position, speed, remaining distance and path state. A destination is only planned in the
 * next update, while adding or removing data changes an agent's state at once. Several tests
 * depend on that difference, so the order of their calls matters.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "nav_test_geometry.h"
#include "platform/navigation/nav_bake.h"
#include "platform/navigation/nav_world.h"

namespace pf::nav {
namespace {

using testing::TestMesh;

// One update stands for a sixtieth of a second, so loops written as 60 * n run for n seconds.
constexpr float kFrame = 1.0f / 60.0f;

// A failed bake fails the test, but the data is still returned and the caller goes on with it.
NavData bake_ok(const TestMesh& m) {
    BakeResult r = bake(m.vertices, m.indices);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.data;
}

// Bakes only the part of the mesh inside region, so that one floor can be split into pieces.
NavData bake_ok_in(const TestMesh& m, const NavBounds& region) {
    BakeResult r = bake(m.vertices, m.indices, {}, region);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.data;
}

NavData open_floor() {
    TestMesh m;
    m.floor(-10.0f, -10.0f, 10.0f, 10.0f);
    return bake_ok(m);
}

// Ignores height, so a small difference between the walked surface and the goal's y does not
// count.
float flat_distance(glm::vec3 a, glm::vec3 b) {
    a.y = b.y = 0.0f;
    return glm::distance(a, b);
}

TEST(NavAgent, WalksAroundTheWallAndArrives) {
    NavWorld world;
    ASSERT_TRUE(world.add_data(bake_ok(testing::floor_with_wall())).valid());
    const glm::vec3 goal{0, 0, 5};
    const AgentHandle agent = world.add_agent({0, 0, -5});
    ASSERT_TRUE(world.on_mesh(agent));
    EXPECT_TRUE(std::isinf(world.remaining_distance(agent)));  // no path yet
    ASSERT_TRUE(world.set_destination(agent, goal));
    EXPECT_TRUE(std::isinf(world.remaining_distance(agent)));  // planned on the next update

    world.update(kFrame);
    ASSERT_TRUE(world.has_path(agent));
    const float start = world.remaining_distance(agent);
    // The straight line is 10 m, but the wall reaches to about x = 6 on both sides. Going round by
    // (6, 0, 0) takes 2 * sqrt(36 + 25), about 15.6 m, so a value below 15 would mean a path
    // through the wall.
    EXPECT_GT(start, 15.0f);
    EXPECT_LT(start, 18.0f);

    float last = start;
    float peak_speed = 0.0f;
    // Fifteen seconds, while some 16 m at 3.5 m/s take about five; the rest shows that the agent
    // settles and stays.
    for (int frame = 1; frame <= 60 * 15; ++frame) {
        world.update(kFrame);
        const glm::vec3 p = world.position(agent);
        ASSERT_FALSE(std::fabs(p.z) < 0.25f && std::fabs(p.x) < 6.0f) << "inside the wall";
        peak_speed = std::max(peak_speed, glm::length(world.velocity(agent)));
        // Compared every half second with a millimetre of slack, so the distance may stand still
        // but not grow.
        if (frame % 30 == 0) {
            const float now = world.remaining_distance(agent);
            EXPECT_LE(now, last + 1e-3f) << "at frame " << frame;
            last = now;
        }
    }
    EXPECT_LT(world.remaining_distance(agent), 0.1f);
    EXPECT_LT(flat_distance(world.position(agent), goal), 0.1f);
    EXPECT_LT(glm::length(world.velocity(agent)), 0.05f);
    EXPECT_NEAR(peak_speed, 3.5f, 0.2f);
    // Arriving does not drop the path; only its remaining distance has shrunk.
    EXPECT_TRUE(world.has_path(agent));
    EXPECT_EQ(world.path_status(agent), NavPathStatus::Complete);
}

TEST(NavAgent, StopsAtItsStoppingDistanceAndFacesItsMotion) {
    NavWorld world;
    ASSERT_TRUE(world.add_data(open_floor()).valid());
    AgentParams params;
    params.stopping_distance = 2.0f;
    params.angular_speed = 90.0f;
    const AgentHandle agent = world.add_agent({-6, 0, 0}, params);
    ASSERT_TRUE(world.set_destination(agent, {6, 0, 0}));
    world.update(kFrame);
    world.update(kFrame);
    // Heading along +x (yaw 90) from facing +z: turned only part of the way after two frames.
    EXPECT_GT(world.yaw_degrees(agent), 0.5f);
    EXPECT_LT(world.yaw_degrees(agent), 10.0f);
    for (int frame = 0; frame < 60 * 8; ++frame) world.update(kFrame);
    // Still measured to the destination itself, so the agent rests with roughly its stopping
    // distance left, not with zero.
    const float left = world.remaining_distance(agent);
    EXPECT_GT(left, 1.5f);
    EXPECT_LT(left, 2.2f);
    EXPECT_LT(glm::length(world.velocity(agent)), 0.05f);
    EXPECT_NEAR(world.yaw_degrees(agent), 90.0f, 5.0f);

    world.reset_path(agent);
    EXPECT_FALSE(world.has_path(agent));
    EXPECT_TRUE(std::isinf(world.remaining_distance(agent)));
}

// Smallest distance between `mover` and `point` while it walks for `seconds`.
float closest_pass(NavWorld& world, AgentHandle mover, glm::vec3 point, float seconds) {
    // Larger than any real distance, so the first frame replaces it. Positions are only seen after
    // an update; at 3.5 m/s they lie about 6 cm apart, and the true closest pass can be a little
    // nearer than the result.
    float closest = std::numeric_limits<float>::max();
    for (float t = 0; t < seconds; t += kFrame) {
        world.update(kFrame);
        closest = std::min(closest, flat_distance(world.position(mover), point));
    }
    return closest;
}

TEST(NavAgent, DisabledAgentNeitherMovesNorBlocks) {
    NavWorld world;
    ASSERT_TRUE(world.add_data(open_floor()).valid());
    const glm::vec3 post{0, 0, 0};
    const AgentHandle standing = world.add_agent(post);
    const AgentHandle walker = world.add_agent({0, 0, -5});

    // Enabled, the standing agent makes the walker step round it.
    ASSERT_TRUE(world.set_destination(walker, {0, 0, 5}));
    // The standing agent's position is passed by value, so the distance is taken from where it
    // stood before the walk.
    EXPECT_GT(closest_pass(world, walker, world.position(standing), 6.0f), 0.6f);

    // Disabled, it is no obstacle, and a disabled agent given somewhere to go stays put.
    ASSERT_TRUE(world.warp(walker, {0, 0, -5}));
    world.set_enabled(standing, false);
    EXPECT_FALSE(world.enabled(standing));
    EXPECT_FALSE(world.on_mesh(standing));
    // Read after disabling, to be compared exactly once the other agent has walked by.
    const glm::vec3 parked = world.position(standing);
    EXPECT_FALSE(world.set_destination(standing, {5, 0, 5}));
    ASSERT_TRUE(world.set_destination(walker, {0, 0, 5}));
    // Passing within 0.2 m means that the walker went straight through the spot it had to avoid
    // before.
    EXPECT_LT(closest_pass(world, walker, parked, 6.0f), 0.2f);
    EXPECT_EQ(world.position(standing), parked);
    EXPECT_EQ(world.velocity(standing), glm::vec3(0.0f));

    // Enabling again puts it back on the mesh without a path.
    world.set_enabled(standing, true);
    EXPECT_TRUE(world.on_mesh(standing));
    EXPECT_FALSE(world.has_path(standing));
    EXPECT_TRUE(world.set_destination(standing, {5, 0, 5}));
}

TEST(NavAgent, RemovingTheMeshUnderAWalkingAgentStopsIt) {
    NavWorld world;
    // Kept so that the same floor can be added a second time further down.
    const NavData floor = open_floor();
    NavDataHandle data = world.add_data(floor);
    const AgentHandle agent = world.add_agent({-5, 0, 0});
    ASSERT_TRUE(world.set_destination(agent, {5, 0, 0}));
    for (int i = 0; i < 30; ++i) world.update(kFrame);
    const glm::vec3 before = world.position(agent);
    EXPECT_GT(before.x, -5.0f);

    ASSERT_TRUE(world.remove_data(data));
    // No update lies between the removal and these checks: the agent loses its mesh and its path
    // at once.
    EXPECT_FALSE(world.on_mesh(agent));
    EXPECT_FALSE(world.has_path(agent));
    EXPECT_TRUE(std::isinf(world.remaining_distance(agent)));
    for (int i = 0; i < 30; ++i) world.update(kFrame);
    // Exactly equal, so the agent does not even coast on with the speed it had.
    EXPECT_EQ(world.position(agent), before);
    EXPECT_FALSE(world.set_destination(agent, {5, 0, 0}));

    // Data back under it: it stands on the mesh again and can be sent on.
    data = world.add_data(floor);
    // Adding data picks up agents that stand within it, but the old path does not return; a
    // destination must be set again.
    EXPECT_TRUE(world.on_mesh(agent));
    EXPECT_TRUE(world.set_destination(agent, {5, 0, 0}));
    for (int i = 0; i < 60 * 5; ++i) world.update(kFrame);
    EXPECT_LT(world.remaining_distance(agent), 0.1f);
}

TEST(NavAgent, CrossesBetweenPiecesAndReplansWhenOneGoes) {
    TestMesh m;
    m.floor(-12.0f, -5.0f, 12.0f, 5.0f);
    // The two regions meet at x = 0, so a walk from -8 to 8 has to cross from one piece of data to
    // the other.
    const NavData west = bake_ok_in(m, NavBounds{{-12.8f, 0, -12.8f}, {0, 0, 12.8f}});
    const NavData east = bake_ok_in(m, NavBounds{{0, 0, -12.8f}, {12.8f, 0, 12.8f}});
    NavWorld world;
    ASSERT_TRUE(world.add_data(west).valid());
    NavDataHandle he = world.add_data(east);
    const AgentHandle agent = world.add_agent({-8, 0, 0});
    ASSERT_TRUE(world.set_destination(agent, {8, 0, 0}));
    for (int i = 0; i < 60 * 6; ++i) world.update(kFrame);
    EXPECT_LT(flat_distance(world.position(agent), {8, 0, 0}), 0.1f);

    // Head back west, then lose the east piece (the agent's ground) with the path still pending.
    ASSERT_TRUE(world.set_destination(agent, {-8, 0, 0}));
    // The destination was set without an update since, so the removal meets a request that has not
    // been planned yet.
    ASSERT_TRUE(world.remove_data(he));
    world.update(kFrame);
    EXPECT_FALSE(world.on_mesh(agent));

    // Standing on the west piece heading east, the east piece goes: the goal is gone, it stops.
    he = world.add_data(east);
    ASSERT_TRUE(world.warp(agent, {-8, 0, 0}));
    ASSERT_TRUE(world.set_destination(agent, {8, 0, 0}));
    // In one second at 3.5 m/s the agent gets no further than about x = -4.5, so it is still on
    // the west piece when the east one goes.
    for (int i = 0; i < 60; ++i) world.update(kFrame);
    ASSERT_TRUE(world.remove_data(he));
    EXPECT_TRUE(world.on_mesh(agent));
    EXPECT_FALSE(world.has_path(agent));
    for (int i = 0; i < 60; ++i) world.update(kFrame);
    EXPECT_LT(glm::length(world.velocity(agent)), 0.05f);
    EXPECT_LT(world.position(agent).x, 0.0f);

    // A goal on a separate floor across a gap: it walks to the nearest reachable point.
    TestMesh island;
    island.floor(1.0f, -5.0f, 12.0f, 5.0f);
    // The west piece ends near x = 0 and the new floor starts at 1, which leaves a gap with no way
    // over.
    ASSERT_TRUE(world.add_data(bake_ok(island)).valid());
    ASSERT_TRUE(world.set_destination(agent, {8, 0, 0}));
    for (int i = 0; i < 60 * 6; ++i) world.update(kFrame);
    EXPECT_EQ(world.path_status(agent), NavPathStatus::Partial);
    // For a partial path the distance runs to the reachable end, not to the goal at x = 8.
    EXPECT_LT(world.remaining_distance(agent), 0.1f);
    EXPECT_NEAR(world.position(agent).x, 0.0f, 0.3f);
}

TEST(NavAgent, AgentsWaitOffTheMeshAndStaleHandlesAreHarmless) {
    NavWorld world;
    const AgentHandle early = world.add_agent({2, 0.5f, 2});
    EXPECT_FALSE(world.on_mesh(early));
    EXPECT_FALSE(world.set_destination(early, {0, 0, 0}));
    world.update(kFrame);
    ASSERT_TRUE(world.add_data(open_floor()).valid());
    // The agent was added before there was a mesh; adding the floor places it without an update.
    EXPECT_TRUE(world.on_mesh(early));
    EXPECT_NEAR(world.position(early).y, 0.0f, 0.2f);  // snapped onto the floor

    // Time standing still or invalid changes nothing.
    ASSERT_TRUE(world.set_destination(early, {-2, 0, -2}));
    const glm::vec3 p = world.position(early);
    // Zero, not-a-number and negative steps are all ignored, although a destination is waiting to
    // be planned.
    world.update(0.0f);
    world.update(std::nanf(""));
    world.update(-1.0f);
    EXPECT_EQ(world.position(early), p);

    // Bad values in parameters fall back to sane ones.
    AgentParams bad;
    bad.speed = std::nanf("");
    bad.radius = 100.0f;
    ASSERT_TRUE(world.set_params(early, bad));
    // A value that is not a number is replaced by the default, while a radius that is too large is
    // cut to the limit in the world's settings.
    EXPECT_EQ(world.params(early).speed, AgentParams{}.speed);
    EXPECT_EQ(world.params(early).radius, world.settings().max_agent_radius);

    ASSERT_TRUE(world.remove_agent(early));
    EXPECT_FALSE(world.contains(early));
    EXPECT_FALSE(world.remove_agent(early));
    // A handle of a removed agent stays usable: setters return false, the distance is infinite,
    // and enabling it does not bring the agent back.
    EXPECT_FALSE(world.set_destination(early, {0, 0, 0}));
    EXPECT_FALSE(world.set_params(early, {}));
    EXPECT_TRUE(std::isinf(world.remaining_distance(early)));
    world.set_enabled(early, true);
    world.update(kFrame);
    EXPECT_EQ(world.agent_count(), 0u);
    // A position that is not a number yields an invalid handle instead of an agent.
    EXPECT_FALSE(world.add_agent({std::nanf(""), 0, 0}).valid());
}

}  // namespace
}  // namespace pf::nav
