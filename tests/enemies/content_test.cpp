// The game's own enemy and hero content: templates load, kill and animate as the runner expects;
// the first-person arms draw, run with and put away the gun.
#include <climits>

#include "enemies/enemy_ragdoll.h"
#include "enemies/health_billboard_manager.h"
#include "enemy_fixture.h"
#include "level_objects/dropped_item.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"
#include "player/bullet.h"

namespace enemy_testing {
namespace {

// Plays the enemy, hero and first-person arms content in a stepped engine and checks the outcome
// by state names, counts and positions. Templates are loaded and placed in the world, controllers
// are set on an Animator by path, and time then passes through step and run_seconds. The fixture
// adds an animation system to the engine, so controllers advance along with physics and
// behaviours. Durations matter throughout: each wait has to outlast the flight, clip or lifetime
// it covers.
class ContentTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        animation = std::make_unique<pf::AnimationSystem>();
        // The engine gets a plain pointer while the fixture keeps ownership, so the system has to
        // outlive its registration.
        engine->add_system(animation.get());
    }
    void TearDown() override {
        // Objects go first, while the animation system is still registered; it is then
        // unregistered before being freed, so the engine is never left with a dangling pointer.
        world().destroy_all(false);
        engine->remove_system(animation.get());
        animation.reset();
        EnemyTest::TearDown();
    }
    std::unique_ptr<pf::AnimationSystem> animation;
    // A failed load is recorded without ending the test, shows the first loader error if there is
    // one, and yields null.
    pf::Object* make(const std::string& name, glm::vec3 at = {0, 0, 0}) {
        pf::LoadContext ctx(name);
        auto t = pf::load_template(name, ctx);
        EXPECT_TRUE(t && ctx.ok()) << (ctx.errors().empty() ? "" : ctx.errors()[0].text());
        if (!t) return nullptr;
        pf::InstantiateOptions options;
        options.position = at;
        return pf::instantiate(world(), *t, options);
    }
};

TEST_F(ContentTest, TheEnemyDiesIntoAFlyingRagdollWithMoneyAndEffectsThatClearAway) {
    pf::Object* floor = world().create_object("Floor");
    // The box is 1 m high and centred at -0.5, so its top lies at y = 0, where the enemy stands.
    floor->transform().set_position({0, -0.5f, 0});
    floor->add_component<pf::BoxCollider>()->size = {40, 1, 40};
    floor->get_component<pf::BoxCollider>()->refresh();
    pf::Object* o = make("templates/enemies/enemy");
    ASSERT_NE(o, nullptr);
    auto* e = o->get_component<Enemy>();
    engine->step();
    ASSERT_NE(e->BodyRenderer(), nullptr);
    EXPECT_EQ(e->HP, 1);
    // No step runs between this call and the next checks, so the kill report, the money and the
    // ragdoll must all come from within the call itself.
    e->TakeDamage({0, 0, 1}, INT_MAX);
    EXPECT_EQ(manager->EnemiesKilled, 1);
    const int money = count<DroppedItem>();
    EXPECT_GE(money, 2);
    EXPECT_LE(money, 4);
    auto* r = world().find_object_of_type<EnemyRagdoll>();
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->object().get_components_in_children<pf::Rigidbody>().size(), 3u);
    engine->run_seconds(0.3f);
    // The enemy stood at the origin, so passing z = 1 after 0.3 s means roughly 3.3 m/s or more on
    // average.
    const glm::vec3 p = r->forcePoint->transform().position();
    EXPECT_GT(p.z, 1.0f);  // thrown along the hit
    engine->run_seconds(3);
    EXPECT_EQ(count<DroppedItem>(), 0);
    EXPECT_EQ(count<Enemy>(), 0);
    engine->run_seconds(6);
    EXPECT_EQ(count<EnemyRagdoll>(), 0);  // spent ragdolls go after a while
}

TEST_F(ContentTest, TheToughEnemyShowsItsBarAsAShrinkingMeshAndTakesFourBullets) {
    // At 25 m/s a bullet covers the 6 m in about 0.24 s, so each 0.4 s wait lets one land before
    // the next is fired.
    pf::Object* o = make("templates/enemies/tough_enemy", {0, 0, 6});
    auto* e = o->get_component<Enemy>();
    engine->step();
    ASSERT_NE(e->HealthBarObject(), nullptr);
    pf::Object* bar = e->HealthBarObject()->find("Bar");
    // Read before any damage, as the reference for the shrunken bar.
    const float full = bar->transform().local_scale().x;
    for (int i = 0; i < 3; ++i) {
        pf::Object* b = make("templates/hero/bullet", {0, 1.2f, 0});
        b->get_component<Bullet>()->Speed = 25;
        engine->run_seconds(0.4f);
    }
    EXPECT_EQ(e->HP, 1);
    EXPECT_TRUE(e->HealthBarObject()->active_self());
    // Three hits leave 1 of 4 hit points, hence a quarter of the full width.
    EXPECT_NEAR(bar->transform().local_scale().x, full / 4, 1e-4f);
    // The visible mesh must take the same colour as the fill image.
    EXPECT_EQ(bar->get_component<pf::MeshRenderer>()->shared_material()->color(),
              e->HealthBarFill()->color);
    pf::Object* b = make("templates/hero/bullet", {0, 1.2f, 0});
    b->get_component<Bullet>()->Speed = 25;
    engine->run_seconds(0.4f);
    // Checked through the manager, since the enemy may be gone by now.
    EXPECT_EQ(manager->EnemiesKilled, 1);
}

TEST_F(ContentTest, ControllersHaveTheStatesTheRunnerPlaysAndRunWithSpeed) {
    pf::Object* hero = world().create_object("Hero");
    pf::LoadContext ctx("model");
    auto model = pf::load_template("templates/hero/model", ctx);
    ASSERT_TRUE(model);
    pf::InstantiateOptions options;
    options.parent = &hero->transform();
    pf::instantiate(world(), *model, options);
    auto* anim = hero->add_component<pf::Animator>();
    ASSERT_TRUE(anim->set_controller("animation/hero_controller"));
    engine->step();
    // No step runs between these calls, so the last one, Pistol Movement, is where the speed
    // checks start from.
    for (const char* state : {"Rifle Movement", "Stumble Backwards", "Pistol Movement"})
        EXPECT_TRUE(anim->play(state)) << state;
    anim->set_float("Speed Z", 1);
    engine->run_seconds(0.5f);
    EXPECT_EQ(anim->current_state_name(), "Run");
    // Speed Z is still 1 here, so sideways movement has to win over running.
    anim->set_float("Speed X", -1);
    engine->run_seconds(0.5f);
    EXPECT_EQ(anim->current_state_name(), "Strafe");
    anim->set_float("Speed X", 0);
    anim->set_float("Speed Z", 0);
    engine->run_seconds(0.5f);
    EXPECT_EQ(anim->current_state_name(), "Pistol Movement");
    EXPECT_NE(make("templates/hero/ragdoll"), nullptr);
}

// The first-person arms draw the gun at the start, run with it lowered to the bomb and put it
// away there for good; shots and reloads play their own states in between.
// The pistols' controller and the longer guns' (the same states about another resting place).
TEST_F(ContentTest, TheFirstPersonArmsDrawRunAndPutTheGunAway) {
    // Both controllers must meet the same state names and time limits.
    for (const char* controller :
         {"animation/fps_gun_controller", "animation/fps_gun_controller_long"}) {
        SCOPED_TRACE(controller);
        auto* arms = world().create_object("Arms")->add_component<pf::Animator>();
        ASSERT_TRUE(arms->set_controller(controller));
        engine->step();
        EXPECT_EQ(arms->current_state_name(), "Unholster");
        engine->run_seconds(0.5f);
        EXPECT_EQ(arms->current_state_name(), "Idle");
        ASSERT_TRUE(arms->play_from_start("Reload Out Of Ammo", 0));
        engine->run_seconds(0.1f);
        EXPECT_EQ(arms->current_state_name(), "Reload Out Of Ammo");
        engine->run_seconds(1.5f);
        // No parameter was changed, so the reload has to return to Idle by itself.
        EXPECT_EQ(arms->current_state_name(), "Idle");

        arms->set_bool("Run", true);
        engine->run_seconds(1.5f);  // longer than the run's loop
        EXPECT_EQ(arms->current_state_name(), "Run");
        arms->set_bool("Run", false);  // at the bomb, both at once
        // Set without a step in between, so the controller sees both changes in the same update
        // and must still end in Holster.
        arms->set_bool("Holster", true);
        engine->run_seconds(2.0f);
        EXPECT_EQ(arms->current_state_name(), "Holster");
        // Holster is still true, and raising Run again must not lead out of it.
        arms->set_bool("Run", true);
        engine->run_seconds(0.5f);
        EXPECT_EQ(arms->current_state_name(), "Holster") << "put away stays put away";
        // The next controller starts on a new Animator, with no parameters left over from this
        // one.
        world().destroy(&arms->object());
    }
}

}  // namespace
}  // namespace enemy_testing
