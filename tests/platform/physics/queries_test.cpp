#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace pf::physics {
namespace {

using namespace testing;

// A row of unit boxes along +z at z = 2, 4, 6, ... on alternating layers 0 and 8.
struct PhysicsRow : ::testing::Test {
    World w;
    std::vector<BodyId> boxes;
    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            boxes.push_back(make_box(w, {0, 0, 2.0f * float(i + 1)}, {0.5f, 0.5f, 0.5f}, 0.0f,
                                     i % 2 == 0 ? 0 : 8));
        }
    }
};

TEST_F(PhysicsRow, RayCastFindsNearestWithPointNormalDistance) {
    auto hit = w.raycast({0, 0, 0}, {0, 0, 2});  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, boxes[0]);
    EXPECT_EQ(hit->collider, w.colliders(boxes[0])[0]);
    EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 1.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, 1.4f));  // too short
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, -1}));       // wrong way
    EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 0}));        // no direction
}

TEST_F(PhysicsRow, LayerMaskFiltersRayCasts) {
    uint32_t only8 = 1u << 8;
    auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, only8);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, boxes[1]);
    auto all = w.raycast_all({0, 0, 0}, {0, 0, 1}, kInfinity, only8);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].body, boxes[1]);
    EXPECT_EQ(all[1].body, boxes[3]);
    EXPECT_EQ(w.raycast_all({0, 0, 0}, {0, 0, 1}).size(), 5u);
    // "Ignore Raycast" (2) is left out of the default mask.
    w.set_layer(w.colliders(boxes[0])[0], 2);
    EXPECT_EQ(w.raycast({0, 0, 0}, {0, 0, 1})->body, boxes[1]);
    EXPECT_EQ(w.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kAllLayers)->body, boxes[0]);
}

TEST_F(PhysicsRow, RayCastIgnoresOrIncludesTriggers) {
    BodyId zone = make_box(w, {0, 0, 1}, {0.2f, 0.2f, 0.2f}, 0.0f, 0, /*trigger=*/true);
    struct Case {
        QueryTriggers mode;
        bool global;
        bool hits_zone;
    };
    const Case cases[] = {
        {QueryTriggers::UseGlobal, true, true},
        {QueryTriggers::UseGlobal, false, false},
        {QueryTriggers::Ignore, true, false},
        {QueryTriggers::Collide, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode) * 10 + c.global);
        w.set_queries_hit_triggers(c.global);
        auto hit = w.raycast({0, 0, 0}, {0, 0, 1}, kInfinity, kDefaultQueryMask, c.mode);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->body, c.hits_zone ? zone : boxes[0]);
        EXPECT_EQ(w.overlap_sphere({0, 0, 1}, 0.1f, kAllLayers, c.mode).size(),
                  c.hits_zone ? 1u : 0u);
    }
}

TEST_F(PhysicsRow, OverlapSphereCounts) {
    struct Case {
        glm::vec3 center;
        float radius;
        uint32_t mask;
        size_t count;
    };
    const Case cases[] = {
        {{0, 0, 0}, 1.0f, kAllLayers, 0},       {{0, 0, 0}, 1.6f, kAllLayers, 1},
        {{0, 0, 4}, 0.1f, kAllLayers, 1},  // centre inside a box
        {{0, 0, 5}, 1.6f, kAllLayers, 2},       {{0, 0, 6}, 4.0f, kAllLayers, 5},
        {{0, 0, 6}, 4.0f, 1u << 8, 2},          {{0, 1.6f, 2}, 1.0f, kAllLayers, 0},
        {{0.9f, 0.9f, 2}, 0.6f, kAllLayers, 1},  // near a corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.center.z) + " r " +
                     ::testing::PrintToString(c.radius));
        auto found = w.overlap_sphere(c.center, c.radius, c.mask);
        EXPECT_EQ(found.size(), c.count);
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    }
    EXPECT_TRUE(w.overlap_sphere({0, 0, 0}, -1.0f).empty());
}

TEST_F(PhysicsRow, CapsuleAndSphereCastCountsIntoFixedArray) {
    RaycastHit hits[10];
    // A capsule standing from y -0.5 to 0.5 swept along +z over the whole row.
    int n = w.capsule_cast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.3f, {0, 0, 1}, 20.0f, hits, 10);
    ASSERT_EQ(n, 5);
    for (int i = 0; i < n; ++i) EXPECT_EQ(hits[i].body, boxes[i]);  // nearest first
    EXPECT_NEAR(hits[0].distance, 1.2f, 0.02f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 0.02f);
    // Capacity keeps the nearest.
    EXPECT_EQ(w.capsule_cast({0, -0.5f, 0}, {0, 0.5f, 0}, 0.3f, {0, 0, 1}, 20.0f, hits, 2), 2);
    EXPECT_EQ(hits[1].body, boxes[1]);
    // Distance and mask limit the count.
    EXPECT_EQ(w.sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 3.5f, hits, 10), 2);
    EXPECT_EQ(w.sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 20.0f, hits, 10, 1u << 8), 2);
    // A capsule passing beside the row (wider offset than its radius) hits nothing; a lying
    // capsule long enough reaches it.
    EXPECT_EQ(w.capsule_cast({1.0f, 0, 0}, {1.5f, 0, 0}, 0.3f, {0, 0, 1}, 20.0f, hits, 10), 0);
    EXPECT_EQ(w.capsule_cast({0.4f, 0, 0}, {1.5f, 0, 0}, 0.3f, {0, 0, 1}, 20.0f, hits, 10), 5);
    // Starting inside a box: a hit at distance 0.
    ASSERT_GE(w.sphere_cast({0, 0, 2}, 0.2f, {0, 0, 1}, 1.0f, hits, 10), 1);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].body, boxes[0]);
    EXPECT_EQ(w.sphere_cast({0, 0, 0}, 0.3f, {0, 0, 1}, 20.0f, nullptr, 10), 0);
}

TEST(PhysicsQueries, RayHitsStaticMeshAndMovedBodies) {
    World w;
    BodyDesc d;
    d.mass = 0;
    BodyId ground = w.create_body(d);
    ColliderDesc mesh;
    mesh.shape = MeshShape{{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3}};
    ColliderId m = w.add_collider(ground, mesh);
    auto hit = w.raycast({1, 3, 1}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, m);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 3.0f, 1e-4f);
    // Queries see a pose set since the last step, for static and kinematic bodies alike.
    w.set_pose(ground, {{0, 1, 0}, glm::quat(1, 0, 0, 0)});
    EXPECT_NEAR(w.raycast({1, 3, 1}, {0, -1, 0})->distance, 2.0f, 1e-4f);
    BodyId k = make_box(w, {10, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 0, false, true);
    w.set_pose(k, {{1, 2, 1}, glm::quat(1, 0, 0, 0)});
    EXPECT_EQ(w.raycast({1, 3, 1}, {0, -1, 0})->body, k);
    // A disabled collider is invisible to queries.
    w.set_enabled(w.colliders(k)[0], false);
    EXPECT_EQ(w.raycast({1, 3, 1}, {0, -1, 0})->body, ground);
    EXPECT_EQ(w.overlap_sphere({1, 2, 1}, 0.1f).size(), 0u);
}

// A figure of one body with overlapping, offset and turned colliders (a tilted plank whose
// bounds start well before its surface, a sphere, a capsule, a box and a slope of triangles):
// the nearest hit of raycast is the first of raycast_all for every ray of a fan, grazing
// edges and passing between the parts, and surfaces touched at their very edge still count.
TEST(PhysicsQueries, NearestRayHitIsTheFirstOfAllHitsAmongOverlappingColliders) {
    World w;
    BodyDesc d;
    d.pose.position = {0, 1, 6};
    d.kinematic = true;
    BodyId figure = w.create_body(d);
    auto add = [&](Shape shape, glm::vec3 center, glm::vec3 degrees) {
        ColliderDesc c;
        c.shape = std::move(shape);
        c.center = center;
        c.rotation = glm::quat(glm::radians(degrees));
        return w.add_collider(figure, c);
    };
    add(BoxShape{{2.0f, 0.05f, 2.0f}}, {0, 0, 0}, {0, 45, 40});
    add(SphereShape{0.6f}, {-0.5f, 0.3f, -0.8f}, {0, 0, 0});
    add(CapsuleShape{0.3f, 2.0f, Axis::Y}, {0.7f, 0, -0.5f}, {0, 0, 20});
    add(BoxShape{{0.4f, 0.4f, 0.4f}}, {0, -0.6f, 1.2f}, {10, 30, 0});
    BodyDesc still;
    still.mass = 0;
    BodyId ground = w.create_body(still);
    w.add_collider(ground, ColliderDesc{MeshShape{{{-4, 0, 2}, {4, 0, 2}, {4, 2, 12}, {-4, 2, 12}},
                                                  {0, 1, 2, 0, 2, 3}}});
    int hits = 0;
    for (int i = -12; i <= 12; ++i)
        for (int j = -12; j <= 12; ++j) {
            const glm::vec3 dir(0.025f * float(i), 0.025f * float(j), 1.0f);
            const auto nearest = w.raycast({0, 1, 0}, dir);
            const auto all = w.raycast_all({0, 1, 0}, dir);
            ASSERT_EQ(bool(nearest), !all.empty()) << i << " " << j;
            if (!nearest) continue;
            ++hits;
            EXPECT_EQ(nearest->collider, all.front().collider) << i << " " << j;
            EXPECT_EQ(nearest->distance, all.front().distance) << i << " " << j;
            EXPECT_EQ(nearest->point, all.front().point) << i << " " << j;
            EXPECT_EQ(nearest->normal, all.front().normal) << i << " " << j;
        }
    EXPECT_GT(hits, 400);
    // A sphere met at its very edge, and just missed.
    World edge;
    BodyId ball = make_sphere(edge, {0, 0, 5}, 0.5f, 0.0f);
    EXPECT_EQ(edge.raycast({0.499f, 0, 0}, {0, 0, 1}).value_or(RaycastHit{}).body, ball);
    EXPECT_EQ(edge.raycast_all({0.499f, 0, 0}, {0, 0, 1}).size(), 1u);
    EXPECT_FALSE(edge.raycast({0.51f, 0, 0}, {0, 0, 1}));
}

}  // namespace
}  // namespace pf::physics
