/*
 * Runs rigidbodies and colliders on a headless engine and checks what reaches game code: moved
 * transforms, contact callbacks, query results and logged errors. Tests create objects with
 * components, step the engine so that the physics system simulates, then read back transforms, the
 * strings a Listener recorded or the hits of a Physics query. The fixture owns the physics system
 * and must keep it alive until the objects are gone. The last test feeds NaN and infinity to the
 * calls and expects each to be refused without any change of state.
 */
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace pf {
namespace {

// Writes each callback down as text in order of arrival, so a test can compare whole sequences and
// notice missing, doubled or swapped events.
struct Listener : Behaviour {
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& c) override { seen.push_back("enter " + c.object().name()); }
    void OnTriggerExit(Collider& c) override { seen.push_back("exit " + c.object().name()); }
    void OnCollisionEnter(const Collision& c) override {
        seen.push_back("hit " + c.gameObject->name());
        // Overwritten by each new collision, so it holds the speed of the latest hit, not of the
        // hardest.
        impact = glm::length(c.relativeVelocity);
    }
    float impact = 0;
};

class PhysicsComponentsTest : public testing::EngineTest {
protected:
    void SetUp() override {
        // Must come first: the base sets up the engine that the system is added to.
        EngineTest::SetUp();
        physics = std::make_unique<PhysicsSystem>();
        engine->add_system(physics.get());
    }
    void TearDown() override {
        // Objects go while the physics system still exists, so their bodies and colliders can
        // leave it. The engine was given a raw pointer, so the system is taken out of it before
        // being destroyed.
        world().destroy_all(false);
        engine->remove_system(physics.get());
        physics.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<PhysicsSystem> physics;
};

TEST_F(PhysicsComponentsTest, BodiesMoveTheirTransformsAndContactsReachBehaviours) {
    // The floor's top is at y = -0.5 + 0.5 = 0, so a crate one metre tall comes to rest with its
    // centre at 0.5.
    files["templates/drop.json"] = R"({"name": "Scene", "children": [
        {"name": "Floor", "position": [0, -0.5, 0], "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}]},
        {"name": "Crate", "position": [0, 3, 0], "components": [{"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider"}]}]})";
    LoadContext ctx("t");
    Object* root = instantiate(world(), *load_template("templates/drop", ctx));
    ASSERT_NE(root, nullptr);
    Object* crate = root->find("Crate");
    auto* l = crate->add_component<Listener>();
    // A fall of 2.5 m takes about 0.7 s under earth gravity, which leaves over a second for the
    // crate to settle.
    engine->run_seconds(2);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    ASSERT_FALSE(l->seen.empty());
    EXPECT_EQ(l->seen[0], "hit Floor");
    // The fall ends at about sqrt(2 * 9.81 * 2.5) = 7 m/s, so 5 leaves a margin for stepping.
    EXPECT_GT(l->impact, 5.0f);  // fell about 2.5 m
    // The ray finds the crate's collider and its body.
    auto hit = Physics::raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), crate);
    EXPECT_EQ(hit->rigidbody, crate->get_component<Rigidbody>());
    // Deactivated, it is gone from the world.
    crate->set_active(false);
    // No engine step in between: deactivation must take effect at once, and the same ray now
    // reaches the floor.
    hit = Physics::raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "Floor");
}

TEST_F(PhysicsComponentsTest, KinematicBodyThroughATriggerAndChildColliders) {
    Object* zone = world().create_object("Zone");
    zone->add_component<BoxCollider>()->set_trigger(true);
    auto* zl = zone->add_component<Listener>();
    Object* mover = world().create_object("Mover");
    mover->transform().set_position({-3, 0, 0});
    auto* rb = mover->add_component<Rigidbody>();
    // Kinematic, so gravity does not pull it off its line and the transform set in the loop
    // decides where it is.
    rb->set_kinematic(true);
    Object* part = world().create_object("Part", mover);
    part->add_component<SphereCollider>()->radius = 0.25f;
    // The radius is assigned directly as a field; refresh() follows so that the collider takes up
    // the new value.
    part->get_component<SphereCollider>()->refresh();
    auto* ml = mover->add_component<Listener>();  // hears its child's contacts through the body
    for (int i = 0; i < 60; ++i) {
        // Moves from x = -3 to 2.9 in steps of 0.1. With a box reaching ±0.5 and a sphere of 0.25
        // they overlap while |x| is below 0.75, so the run starts and ends well clear and takes
        // several steps inside.
        mover->transform().set_position({-3.0f + 0.1f * float(i), 0, 0});
        engine->step();
    }
    // Comparing the whole list proves one enter and one exit, with no repeats while inside. The
    // name is that of the collider's own object, Part, not of Mover, which carries the body.
    EXPECT_EQ(zl->seen, (std::vector<std::string>{"enter Part", "exit Part"}));
    EXPECT_EQ(ml->seen, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    // Part has no Rigidbody of its own, so the collider has to find the one on its parent.
    EXPECT_EQ(part->get_component<SphereCollider>()->attached_rigidbody(), rb);
}

TEST_F(PhysicsComponentsTest, OverlapAndDestroyedTargets) {
    Object* a = world().create_object("A");
    a->add_component<SphereCollider>();
    Object* b = world().create_object("B");
    b->transform().set_position({5, 0, 0});
    b->add_component<SphereCollider>();
    engine->step();
    // The query reaches from x = -0.5 to 1.5, over A at the origin and far short of B at 5.
    auto near = Physics::overlap_sphere({0.5f, 0, 0}, 1.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->object(), a);
    world().destroy(a);
    // The step lets the destruction take effect; nothing is asserted about a query made before it.
    engine->step();
    EXPECT_TRUE(Physics::overlap_sphere({0.5f, 0, 0}, 1.0f).empty());
}

// Every call that would hand the world a NaN or an infinity logs one error naming the call and
// its object, and changes nothing: the body stays put, its fields keep their values.
TEST_F(PhysicsComponentsTest, NonFiniteValuesAreRefusedWithAnErrorNamingTheCall) {
    // As constexpr values these can be used in the lambdas below without a capture. The hits array
    // cannot, which is why the two cast cases take [&].
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    Object* crate = world().create_object("Crate");
    auto* rb = crate->add_component<Rigidbody>();
    // With gravity off an untouched body stays exactly at the origin, so any movement seen later
    // comes from a call that got through.
    rb->set_use_gravity(false);
    crate->add_component<BoxCollider>();
    // Kept for comparison because gravity belongs to the world, not to the crate, and a bad value
    // would carry over into later cases.
    const glm::vec3 gravity = Physics::gravity();
    RaycastHit hits[4];

    struct Case {
        const char* error;
        std::function<void(Rigidbody&)> call;
    };
    // All cases act on the same crate in turn. This works because each must leave it unchanged,
    // which the checks at the end of the loop confirm before the next one starts.
    const Case cases[] = {
        {"Rigidbody.set_velocity on \"Crate\": velocity is not finite",
         [](Rigidbody& r) {
             r.set_velocity({nan, 0, 0});
         }},
        {"Rigidbody.set_angular_velocity on \"Crate\": angular velocity is not finite",
         [](Rigidbody& r) {
             r.set_angular_velocity({0, inf, 0});
         }},
        {"Rigidbody.set_mass on \"Crate\": mass is not finite",
         [](Rigidbody& r) { r.set_mass(nan); }},
        {"Rigidbody.set_drag on \"Crate\": drag is not finite",
         [](Rigidbody& r) { r.set_drag(-inf); }},
        {"Rigidbody.AddForce on \"Crate\": force is not finite",
         [](Rigidbody& r) {
             r.add_force({0, nan, 0}, physics::ForceMode::VelocityChange);
         }},
        {"Rigidbody.AddForceAtPosition on \"Crate\": force is not finite",
         [](Rigidbody& r) {
             r.add_force_at_position({inf, 0, 0}, {0, 1, 0});
         }},
        {"Rigidbody.AddForceAtPosition on \"Crate\": position is not finite",
         [](Rigidbody& r) {
             // The force is finite and large, so applying it despite the bad position would
             // visibly move the crate.
             r.add_force_at_position({0, 0, 50}, {0, nan, 0});
         }},
        {"Rigidbody.AddTorque on \"Crate\": torque is not finite",
         [](Rigidbody& r) {
             r.add_torque({0, 0, -inf});
         }},
        {"Rigidbody.AddExplosionForce on \"Crate\": force is not finite",
         [](Rigidbody& r) {
             r.add_explosion_force(nan, {0, -1, 0}, 5);
         }},
        {"Rigidbody.AddExplosionForce on \"Crate\": centre is not finite",
         [](Rigidbody& r) {
             r.add_explosion_force(100, {inf, 0, 0}, 5);
         }},
        {"Rigidbody.AddExplosionForce on \"Crate\": radius is not finite",
         [](Rigidbody& r) {
             r.add_explosion_force(100, {0, -1, 0}, inf);
         }},
        {"Rigidbody.AddExplosionForce on \"Crate\": upwards is not finite",
         [](Rigidbody& r) {
             r.add_explosion_force(100, {0, -1, 0}, 5, nan);
         }},
        {"Rigidbody.MovePosition on \"Crate\": position is not finite",
         [](Rigidbody& r) {
             r.move_position({0, inf, 0});
         }},
        {"Rigidbody.MoveRotation on \"Crate\": rotation is not finite",
         [](Rigidbody& r) { r.move_rotation(glm::quat(nan, 0, 1, 0)); }},
        {"Physics.Raycast: origin is not finite",
         [](Rigidbody&) {
             Physics::raycast({nan, 5, 0}, {0, -1, 0});
         }},
        {"Physics.Raycast: direction is not finite",
         [](Rigidbody&) {
             Physics::raycast({0, 5, 0}, {0, -inf, 0});
         }},
        {"Physics.Raycast: max distance is not a number up to infinity",
         [](Rigidbody&) {
             // Infinity is a legal reach for a ray, so this limit has its own rule and message:
             // NaN and negative infinity are refused.
             Physics::raycast({0, 5, 0}, {0, -1, 0}, nan);
         }},
        {"Physics.RaycastAll: max distance is not a number up to infinity",
         [](Rigidbody&) {
             Physics::raycast_all({0, 5, 0}, {0, -1, 0}, -inf);
         }},
        {"Physics.OverlapSphere: centre is not finite",
         [](Rigidbody&) {
             Physics::overlap_sphere({0, nan, 0}, 1);
         }},
        {"Physics.OverlapSphere: radius is not finite",
         [](Rigidbody&) {
             Physics::overlap_sphere({0, 0, 0}, inf);
         }},
        {"Physics.SphereCastNonAlloc: radius is not finite",
         [&](Rigidbody&) {
             Physics::sphere_cast_non_alloc({0, 5, 0}, nan, {0, -1, 0}, hits, 4);
         }},
        {"Physics.CapsuleCastNonAlloc: point 2 is not finite",
         [&](Rigidbody&) {
             // The first point is valid, so the message has to tell which of the two is wrong.
             Physics::capsule_cast_non_alloc({0, 5, 0}, {0, inf, 0}, 0.5f, {0, -1, 0}, hits, 4);
         }},
        {"Physics.set_gravity: gravity is not finite",
         [](Rigidbody&) {
             Physics::set_gravity({0, nan, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        {
            // Scoped to this block so that it captures the call alone, not the engine steps after
            // it.
            LogCapture cap;
            c.call(*rb);
            std::vector<std::string> errors;
            for (const auto& line : cap.lines())
                if (line.level == LogLevel::Error) errors.push_back(line.text);
            // Fatal, because the next line reads errors[0]. It also rules out a call that reports
            // one bad value twice. A failure here ends the whole test, so later cases do not run.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        }
        engine->run_seconds(0.05f);  // a couple of fixed steps: a value that got through shows
        // Exact comparison is intended. NaN equals nothing, not even itself, so a NaN that slipped
        // into any of these values fails too.
        EXPECT_EQ(crate->transform().position(), glm::vec3(0));
        // glm's quaternion constructor takes w first, so this is the identity rotation.
        EXPECT_EQ(crate->transform().rotation(), glm::quat(1, 0, 0, 0));
        EXPECT_EQ(rb->velocity(), glm::vec3(0));
        EXPECT_EQ(rb->angular_velocity(), glm::vec3(0));
        // 1 and 0 are the values the body started with, as the test never sets mass or drag to
        // anything finite.
        EXPECT_EQ(rb->mass, 1.0f);
        EXPECT_EQ(rb->drag, 0.0f);
        EXPECT_EQ(Physics::gravity(), gravity);
    }
    // Finite values, and the unlimited default reach of a ray, pass without a word.
    LogCapture cap;
    // Guards against checks that refuse too much. At 1 m/s for 0.05 s the crate travels up to 5
    // cm, and the 1 cm limit below allows for a fixed step that has not run yet.
    rb->add_force({0, 0, 1}, physics::ForceMode::VelocityChange);
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}).has_value());
    // Looks at lines of every level, so a warning would fail here as well as an error.
    EXPECT_TRUE(cap.lines().empty());
    engine->run_seconds(0.05f);
    EXPECT_GT(crate->transform().position().z, 0.01f);
}

}  // namespace
}  // namespace pf
