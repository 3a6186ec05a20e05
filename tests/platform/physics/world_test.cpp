/*
 * Checks how World moves bodies and guards its inputs, by building a small scene, stepping it and
 * comparing poses and velocities with values worked out by hand. Velocity changes and impulses
 * show at once, while positions change when the world steps, so some tests read velocities without
 * a step. Where contacts would disturb the arithmetic, gravity is switched off or the bodies are
 * kept apart. The tests on refused input capture the log first and then look for the message as
 * well as the invalid handle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"
#include "platform/log/log.h"

namespace pf::physics {
namespace {

using namespace testing;

TEST(PhysicsWorld, FallingBoxComesToRestOnStaticBox) {
    World w;
    make_floor(w);
    BodyId box = make_box(w, {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 2.0f);
    // After 25 steps, half a second, the box has dropped about 1.3 and is still in the air. The
    // 150 steps that follow cover the landing and the settling.
    run(w, 25);
    EXPECT_LT(w.pose(box).position.y, 3.0f);
    EXPECT_LT(w.velocity(box).y, -1.0f);  // falling under gravity
    run(w, 150);
    Pose p = w.pose(box);
    EXPECT_NEAR(p.position.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.position.x, 0.0f, 0.01f);
    EXPECT_NEAR(glm::length(w.velocity(box)), 0.0f, 0.05f);
}

TEST(PhysicsWorld, StepIsExactlyOneStepOfDt) {
    World w;
    BodyDesc d;
    d.pose.position = {0, 10, 0};
    BodyId b = w.create_body(d);
    ColliderDesc c;
    c.shape = SphereShape{0.5f};
    w.add_collider(b, c);
    w.step(0.02f);
    EXPECT_EQ(w.step_count(), 1u);
    // One semi-implicit Euler step: v = g dt, y = y0 + v dt.
    EXPECT_NEAR(w.velocity(b).y, -9.81f * 0.02f, 1e-5f);
    // The position uses the velocity already updated in this step, so the drop is 9.81 × 0.0004 =
    // 0.0039. Moving with the old velocity of zero would leave y at 10.
    EXPECT_NEAR(w.pose(b).position.y, 10.0f - 9.81f * 0.02f * 0.02f, 1e-5f);
    w.step(0.0f);
    w.step(NAN);
    EXPECT_EQ(w.step_count(), 1u);  // refused
}

TEST(PhysicsWorld, KinematicSwitchAtRunTimeHoldsAndReleases) {
    World w;
    make_floor(w);
    BodyId b = make_box(w, {0, 2, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    w.set_kinematic(b, true);
    run(w, 30);
    EXPECT_FLOAT_EQ(w.pose(b).position.y, 2.0f);
    EXPECT_FALSE(w.sleeping(b));
    w.set_pose(b, {{1, 3, 0}, glm::quat(1, 0, 0, 0)});
    run(w, 1);
    EXPECT_FLOAT_EQ(w.pose(b).position.x, 1.0f);
    w.set_kinematic(b, false);
    // The mass has to survive the time as a kinematic body, or the released box would not fall and
    // land as before.
    EXPECT_FLOAT_EQ(w.mass(b), 1.0f);
    run(w, 100);
    EXPECT_NEAR(w.pose(b).position.y, 0.5f, 0.03f);
}

TEST(PhysicsWorld, KinematicBodyPushesDynamicBody) {
    World w;
    // Without gravity no floor is needed, and motion of the ball can come just from the push.
    w.set_gravity({0, 0, 0});
    BodyId pusher = make_box(w, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 0, false, true);
    BodyId ball = make_sphere(w, {1.2f, 0, 0}, 0.5f, 1.0f);
    for (int i = 1; i <= 20; ++i) {
        // Moving 0.05 a step amounts to a speed of 2.5. The gap of 0.2 closes after about four
        // steps, and the face ends at x = 1.5. The ball must also gain speed, so merely shifting
        // it out of the overlap would not pass.
        w.set_pose(pusher, {{0.05f * i, 0, 0}, glm::quat(1, 0, 0, 0)});
        w.step(kStep);
    }
    EXPECT_GT(w.pose(ball).position.x, 1.5f);
    EXPECT_GT(w.velocity(ball).x, 0.5f);
}

TEST(PhysicsWorld, ImpulseAtPointSpinsBody) {
    World w;
    w.set_gravity({0, 0, 0});
    BodyId b = make_box(w, {0, 0, 0}, {1, 0.25f, 0.25f}, 1.0f);
    // A push along +z at the +x end turns the body about -y (r x F = x × z = -y).
    w.add_force_at(b, {0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    // Read without a step in between, because an impulse changes the velocities immediately.
    glm::vec3 wv = w.angular_velocity(b);
    EXPECT_LT(wv.y, -0.5f);
    EXPECT_NEAR(wv.x, 0.0f, 1e-4f);
    EXPECT_NEAR(wv.z, 0.0f, 1e-4f);
    EXPECT_NEAR(w.velocity(b).z, 1.0f, 1e-4f);  // impulse / mass
    // A central velocity change ignores mass and gives no spin.
    BodyId heavy = make_box(w, {0, 5, 0}, {0.5f, 0.5f, 0.5f}, 50.0f);
    // Treated as an impulse, the same 3 would give this mass of 50 a velocity of just 0.06.
    w.add_force(heavy, {0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_NEAR(w.velocity(heavy).z, 3.0f, 1e-4f);
    EXPECT_NEAR(glm::length(w.angular_velocity(heavy)), 0.0f, 1e-6f);
}

TEST(PhysicsWorld, FreezeAxes) {
    struct Case {
        uint32_t bits;
        bool moves_x, falls, spins;
    };
    const Case cases[] = {
        {freeze::None, true, true, true},
        {freeze::PositionY, true, false, true},
        {freeze::Rotation, true, true, false},
        {freeze::All, false, false, false},  // 126
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        World w;
        BodyId b = make_box(w, {0, 0, 0}, {1, 0.25f, 0.25f}, 1.0f);
        // Constraints are set before the push, so the impulse itself already meets the frozen
        // axes.
        w.set_constraints(b, c.bits);
        // Pushing along x and z at the +x end tests movement and spin together: r x F = (1, 0, 0)
        // x (1, 0, 1) = (0, -1, 0). With nothing frozen, ten steps move x by about 0.2 and drop y
        // by about 0.2, well past the 0.05 limits.
        w.add_force_at(b, {1, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
        run(w, 10);
        Pose p = w.pose(b);
        EXPECT_EQ(std::abs(p.position.x) > 0.05f, c.moves_x);
        EXPECT_EQ(p.position.y < -0.05f, c.falls);
        EXPECT_EQ(std::abs(glm::angle(p.rotation)) > 0.05f, c.spins);
        if (!c.falls) {
            // A frozen axis must hold its value and not merely drift slowly, so this check is far
            // tighter than the 0.05 above.
            EXPECT_FLOAT_EQ(p.position.y, 0.0f);
        }
    }
    EXPECT_EQ(freeze::All, 126u);
}

TEST(PhysicsWorld, DragSlowsAndGravityCanBeOff) {
    World w;
    BodyDesc d;
    d.use_gravity = false;
    d.drag = 5.0f;
    BodyId b = w.create_body(d);
    w.add_collider(b, ColliderDesc{});
    w.set_velocity(b, {10, 0, 0});
    run(w, 50);
    EXPECT_NEAR(w.pose(b).position.y, 0.0f, 1e-6f);
    // v shrinks by 1 / (1 + 5 × 0.02) each step.
    EXPECT_NEAR(w.velocity(b).x, 10.0f * std::pow(1.0f / 1.1f, 50.0f), 1e-3f);
}

TEST(PhysicsWorld, AccelerationIgnoresMass) {
    World w;
    w.set_gravity({0, 0, 0});
    BodyId light = make_sphere(w, {0, 0, 0}, 0.5f, 1.0f);
    BodyId heavy = make_sphere(w, {5, 0, 0}, 0.5f, 40.0f);
    for (int i = 0; i < 10; ++i) {
        // A force lasts for one step and is therefore added again in the loop. Ten steps give 10 ×
        // 20 × 0.02 = 4; forces that piled up across steps would give far more.
        w.add_force(light, {0, -20, 0}, ForceMode::Acceleration);
        w.add_force(heavy, {0, -20, 0}, ForceMode::Acceleration);
        w.step(kStep);
    }
    EXPECT_NEAR(w.velocity(light).y, -4.0f, 1e-3f);
    EXPECT_NEAR(w.velocity(heavy).y, -4.0f, 1e-3f);
}

TEST(PhysicsWorld, DestroyedHandlesAreInert) {
    World w;
    make_floor(w);
    BodyId b = make_box(w, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    // Fetched while the body is alive, so that the test holds a collider handle which dies
    // together with its body.
    ColliderId c = w.colliders(b).at(0);
    w.destroy_body(b);
    EXPECT_FALSE(w.alive(b));
    EXPECT_FALSE(w.alive(c));
    // Every call on the dead handles does nothing and reads as empty.
    w.set_velocity(b, {1, 2, 3});
    w.add_force(b, {1, 1, 1}, ForceMode::Impulse);
    w.set_pose(b, {{5, 5, 5}, glm::quat(1, 0, 0, 0)});
    w.set_kinematic(b, true);
    w.destroy_body(b);
    w.set_enabled(c, true);
    w.remove_collider(c);
    EXPECT_FALSE(w.add_collider(b, ColliderDesc{}).valid());
    EXPECT_EQ(w.pose(b).position, glm::vec3(0.0f));
    EXPECT_EQ(w.layer(c), -1);
    EXPECT_FALSE(w.body_of(c).valid());
    // The slot is reused under a new generation; the old handle stays dead.
    BodyId again = make_box(w, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    // The index alone cannot tell the two bodies apart, so equality of handles has to include the
    // generation.
    EXPECT_EQ(again.index, b.index);
    EXPECT_NE(again, b);
    EXPECT_FALSE(w.alive(b));
    EXPECT_FALSE(w.alive(c));
    // The floor and the new box are counted; the destroyed box is not.
    EXPECT_EQ(w.body_count(), 2u);
    EXPECT_EQ(w.collider_count(), 2u);
    EXPECT_FALSE(BodyId{}.valid());
    run(w, 5);
}

TEST(PhysicsWorld, BadInputIsRefusedWithAMessage) {
    World w;
    pf::LogCapture cap;
    BodyDesc bad;
    bad.mass = -1;
    EXPECT_FALSE(w.create_body(bad).valid());
    BodyId b = w.create_body(BodyDesc{});
    struct Case {
        Shape shape;
        const char* message;
    };
    const Case cases[] = {
        {BoxShape{{0, 1, 1}}, "box half extents"},
        {SphereShape{-1}, "sphere radius"},
        {MeshShape{{{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}}, "mesh index 2 out of range"},
        {MeshShape{{{0, 0, 0}}, {0, 0}}, "three indices per triangle"},
        {ConvexMeshShape{}, "convex mesh needs"},
    };
    // One capture serves the whole loop and keeps earlier messages, so each case looks for a text
    // of its own.
    for (const Case& c : cases) {
        ColliderDesc d;
        d.shape = c.shape;
        EXPECT_FALSE(w.add_collider(b, d).valid()) << c.message;
        EXPECT_TRUE(cap.contains(c.message)) << c.message;
    }
    ColliderDesc layer;
    layer.layer = 32;
    EXPECT_FALSE(w.add_collider(b, layer).valid());
    EXPECT_TRUE(cap.contains("layer 32 is not 0..31"));
    // A refused collider must leave nothing behind on the body, which itself stays valid
    // throughout.
    EXPECT_EQ(w.collider_count(), 0u);
}

TEST(PhysicsWorld, MeshFloorAndConvexHull) {
    World w;
    BodyDesc ground;
    ground.mass = 0;
    BodyId g = w.create_body(ground);
    ColliderDesc mesh;
    mesh.shape =
        MeshShape{{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 1, 2, 0, 2, 3}};
    ASSERT_TRUE(w.add_collider(g, mesh).valid());

    BodyDesc d;
    d.pose.position = {0, 2, 0};
    BodyId hull = w.create_body(d);
    ColliderDesc c;
    std::vector<glm::vec3> cube;
    // The three low bits of i pick the signs of x, y and z, which yields the eight corners of a
    // unit cube. For example, i = 5 gives (0.5, -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        cube.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    c.shape = ConvexMeshShape{cube};
    ASSERT_TRUE(w.add_collider(hull, c).valid());
    run(w, 150);
    EXPECT_NEAR(w.pose(hull).position.y, 0.5f, 0.05f);

    // A mesh on a dynamic body is kept out of contacts, with a warning.
    pf::LogCapture cap;
    BodyId falling = w.create_body(d);
    w.add_collider(falling, mesh);
    EXPECT_TRUE(cap.contains("mesh collider on a dynamic body"));
    // The body starts at y = 2, above the hull and the floor, and in one second falls about 5 to y
    // = -3. Passing -1 shows that neither stopped it.
    run(w, 50);
    EXPECT_LT(w.pose(falling).position.y, -1.0f);
}

TEST(PhysicsWorld, InterpolatedRenderPoseLiesBetweenSteps) {
    World w;
    w.set_gravity({0, 0, 0});
    BodyDesc d;
    d.interpolation = Interpolation::Interpolate;
    BodyId b = w.create_body(d);
    w.add_collider(b, ColliderDesc{});
    w.set_velocity(b, {10, 0, 0});
    w.step(kStep);
    // The fraction blends from the pose before the last step to the pose after it. That step moved
    // the body by 10 × 0.02 = 0.2, so 0.5 gives 0.1.
    EXPECT_NEAR(w.render_pose(b, 0.0f).position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(w.render_pose(b, 0.5f).position.x, 0.1f, 1e-5f);
    EXPECT_NEAR(w.render_pose(b, 1.0f).position.x, 0.2f, 1e-5f);
    w.set_interpolation(b, Interpolation::None);
    // Without interpolation the fraction has no effect and the latest pose is returned.
    EXPECT_NEAR(w.render_pose(b, 0.5f).position.x, 0.2f, 1e-5f);
}

}  // namespace
}  // namespace pf::physics
