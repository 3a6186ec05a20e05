#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../core/test_world_fixture.h"
#include "platform/content/scene_loader.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace pf {
namespace {

struct Listener : Behaviour {
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& c) override { seen.push_back("enter " + c.object().name()); }
    void OnTriggerExit(Collider& c) override { seen.push_back("exit " + c.object().name()); }
    void OnCollisionEnter(const Collision& c) override {
        seen.push_back("hit " + c.gameObject->name());
        impact = glm::length(c.relativeVelocity);
    }
    float impact = 0;
};

class PhysicsComponentsTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        physics = std::make_unique<PhysicsSystem>();
        engine->add_system(physics.get());
    }
    void TearDown() override {
        world().destroy_all(false);
        engine->remove_system(physics.get());
        physics.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<PhysicsSystem> physics;
};

TEST_F(PhysicsComponentsTest, BodiesMoveTheirTransformsAndContactsReachBehaviours) {
    files["templates/drop.json"] = R"({"name": "Scene", "children": [
        {"name": "Floor", "position": [0, -0.5, 0], "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}]},
        {"name": "Crate", "position": [0, 3, 0], "components": [{"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider"}]}]})";
    LoadContext ctx("t");
    Object* root = instantiate(world(), *load_template("templates/drop", ctx));
    ASSERT_NE(root, nullptr);
    Object* crate = root->find("Crate");
    auto* l = crate->add_component<Listener>();
    engine->run_seconds(2);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    ASSERT_FALSE(l->seen.empty());
    EXPECT_EQ(l->seen[0], "hit Floor");
    EXPECT_GT(l->impact, 5.0f);  // fell about 2.5 m
    // The ray finds the crate's collider and its body.
    auto hit = Physics::Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->object(), crate);
    EXPECT_EQ(hit->rigidbody, crate->get_component<Rigidbody>());
    // Deactivated, it is gone from the world.
    crate->set_active(false);
    hit = Physics::Raycast({0, 10, 0}, {0, -1, 0});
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
    rb->set_kinematic(true);
    Object* part = world().create_object("Part", mover);
    part->add_component<SphereCollider>()->radius = 0.25f;
    part->get_component<SphereCollider>()->refresh();
    auto* ml = mover->add_component<Listener>();  // hears its child's contacts through the body
    for (int i = 0; i < 60; ++i) {
        mover->transform().set_position({-3.0f + 0.1f * float(i), 0, 0});
        engine->step();
    }
    EXPECT_EQ(zl->seen, (std::vector<std::string>{"enter Part", "exit Part"}));
    EXPECT_EQ(ml->seen, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    EXPECT_EQ(part->get_component<SphereCollider>()->attachedRigidbody(), rb);
}

TEST_F(PhysicsComponentsTest, OverlapAndDestroyedTargets) {
    Object* a = world().create_object("A");
    a->add_component<SphereCollider>();
    Object* b = world().create_object("B");
    b->transform().set_position({5, 0, 0});
    b->add_component<SphereCollider>();
    engine->step();
    auto near = Physics::OverlapSphere({0.5f, 0, 0}, 1.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->object(), a);
    world().destroy(a);
    engine->step();
    EXPECT_TRUE(Physics::OverlapSphere({0.5f, 0, 0}, 1.0f).empty());
}

}  // namespace
}  // namespace pf
