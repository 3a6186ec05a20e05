// Bullets: they fly, hurt what has hit points, mark walls and go on first contact.
#include "player/bullet.h"
#include "enemies/enemy_ragdoll.h"
#include "enemies/shootout_enemy.h"
#include "enemy_fixture.h"
#include "platform/content/type_registry.h"
#include "platform/physics/collider.h"

struct ImpactMarker : pf::Behaviour {};
namespace {
const pf::ComponentRegistrar<ImpactMarker> mark_type("ImpactMarker");
}

namespace enemy_testing {
namespace {

class BulletTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        files["templates/t/mark.json"] =
            R"({"name": "Mark", "components": [{"type": "ImpactMarker"}]})";
        files["templates/t/bullet.json"] = R"({"name": "Bullet", "components": [
            {"type": "Rigidbody", "useGravity": false, "collisionDetectionMode": 1},
            {"type": "SphereCollider", "radius": 0.05, "isTrigger": true},
            {"type": "Bullet", "impactMark": "templates/t/mark", "wallLM": 1}]})";
    }
    Bullet* fire(glm::vec3 from, glm::vec3 dir, float speed = 30) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template("templates/t/bullet", ctx);
        EXPECT_TRUE(t && ctx.ok());
        pf::InstantiateOptions options;
        options.position = from;
        pf::Object* o = pf::instantiate(world(), *t, options);
        o->transform().set_forward(glm::normalize(dir));
        auto* b = o->get_component<Bullet>();
        b->Speed = speed;
        return b;
    }
    pf::Object* wall(const std::string& name, glm::vec3 at, int layer = 0, bool trigger = false) {
        pf::Object* w = world().create_object(name);
        w->set_layer(layer);
        w->transform().set_position(at);
        auto* box = w->add_component<pf::BoxCollider>();
        box->size = {4, 4, 0.5f};
        box->refresh();
        box->set_trigger(trigger);
        return w;
    }
};

TEST_F(BulletTest, ABulletTakesOneHitPointAndIsGone) {
    Enemy* e = make_enemy("", {0, 0, 5});
    engine->step();
    pf::Ref<Bullet> b = fire({0, 1, 0}, {0, 0, 1});
    engine->run_seconds(0.5f);
    EXPECT_EQ(e->HP, 2);
    EXPECT_FALSE(b.get());
    EXPECT_EQ(count<ImpactMarker>(), 0);
}

// A shootout gunman waits for the first-person half: the runner's stray bullet leaves him whole
// and flies on to the wall behind.
TEST_F(BulletTest, ARunnersBulletPassesAShootoutEnemy) {
    pf::Object* gunman = world().create_object("Gunman");
    gunman->transform().set_position({0, 0, 5});
    auto* col = gunman->add_component<pf::CapsuleCollider>();
    col->center = {0, 1, 0};
    col->refresh();
    auto* e = gunman->add_component<ShootoutEnemy>();
    wall("Wall", {0, 1, 9});
    engine->step();
    const int hp = e->HP;
    pf::Ref<Bullet> b = fire({0, 1, 0}, {0, 0, 1});
    engine->run_seconds(0.6f);
    EXPECT_EQ(e->HP, hp);
    EXPECT_FALSE(e->IsDead);
    EXPECT_FALSE(b.get());
    EXPECT_EQ(count<ImpactMarker>(), 1);  // it ended at the wall
}

TEST_F(BulletTest, BulletsThatKillLeaveOneRagdoll) {
    Enemy* e = make_enemy("\"maxHP\": 2", {0, 0, 5});
    engine->step();
    fire({0, 1, 0}, {0, 0, 1});
    fire({0, 1.2f, 0}, {0, 0, 1});
    fire({0, 1.4f, 0.3f}, {0, 0, 1});
    engine->run_seconds(0.5f);
    EXPECT_EQ(manager->EnemiesKilled, 1);
    EXPECT_EQ(count<EnemyRagdoll>(), 1);
    EXPECT_EQ(count<Bullet>(), 0);
    (void)e;
}

TEST_F(BulletTest, AWallOnTheMarkLayersGetsAHoleFacingOut) {
    wall("Wall", {0, 1, 4});
    pf::Ref<Bullet> b = fire({0, 1, 0}, {0, 0, 1});
    engine->run_seconds(0.5f);
    EXPECT_FALSE(b.get());
    auto marks = world().find_objects_of_type<ImpactMarker>(true);
    ASSERT_EQ(marks.size(), 1u);
    const pf::Transform& m = marks[0]->transform();
    EXPECT_NEAR(m.position().z, 3.75f, 0.02f);  // on the near face
    EXPECT_NEAR(m.forward().z, -1, 1e-3f);      // along the face's normal
}

TEST_F(BulletTest, SurfacesOffTheMarkLayersAndTriggerVolumes) {
    wall("Sensor", {0, 1, 2}, 0, true);  // a trigger volume on the way is flown through
    wall("Glass", {0, 1, 4}, 3);         // not on wallLM: no mark, the bullet still goes
    pf::Ref<Bullet> b = fire({0, 1, 0}, {0, 0, 1});
    engine->run_seconds(0.1f);
    EXPECT_TRUE(b.get());  // past the sensor, not yet at the glass
    engine->run_seconds(0.4f);
    EXPECT_FALSE(b.get());
    EXPECT_EQ(count<ImpactMarker>(), 0);
}

}  // namespace
}  // namespace enemy_testing
