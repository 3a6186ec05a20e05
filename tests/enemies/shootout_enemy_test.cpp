// Shootout enemies on the game's own template: a head hit kills whatever the hit points, a
// protected head takes one point, body hits alternate the two hit reactions, each death is one
// kill and the body falls; the spawner waits for its paired enemy and keeps one enemy alive at
// a time.
#include <string>

#include "enemies/enemy_head.h"
#include "enemies/shootout_enemy.h"
#include "enemies/shootout_enemy_spawner.h"
#include "enemy_fixture.h"
#include "platform/animation/animation_system.h"
#include "platform/content/content_value.h"
#include "platform/core/transform.h"

namespace {

using enemy_testing::EnemyTest;

class ShootoutEnemyTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        animation = std::make_unique<pf::AnimationSystem>();
        engine->add_system(animation.get());
        files["templates/t/floor.json"] = R"({"name": "Floor", "scale": [20, 1, 20],
            "components": [{"type": "BoxCollider"}]})";
        make("templates/t/floor", {0, -0.5f, 0});
    }
    void TearDown() override {
        world().destroy_all(false);
        engine->remove_system(animation.get());
        EnemyTest::TearDown();
    }
    pf::Object* make(const std::string& name, glm::vec3 at = {0, 0, 0}) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        EXPECT_TRUE(t && ctx.ok()) << (ctx.errors().empty() ? "" : ctx.errors()[0].message);
        if (!t) return nullptr;
        pf::InstantiateOptions options;
        options.position = at;
        return pf::instantiate(world(), *t, options);
    }
    ShootoutEnemy* gunman(int hp, glm::vec3 at = {0, 0, 5}) {
        pf::Object* o = make("templates/shootout/shootout_enemy", at);
        auto* e = o ? o->get_component<ShootoutEnemy>() : nullptr;
        if (e) e->maxHP = hp;
        engine->step();  // start-up: full hit points
        return e;
    }
    std::unique_ptr<pf::AnimationSystem> animation;
    static EnemyHead* head_of(ShootoutEnemy* e) {
        return e->object().get_component_in_children<EnemyHead>();
    }
};

struct HeadCase {
    const char* name;
    bool protectedHead;
    bool forceInstantKill;
    int hp;
    bool dies;
};

class HeadHitTest : public ShootoutEnemyTest, public ::testing::WithParamInterface<HeadCase> {};

TEST_P(HeadHitTest, HeadHitsKillUnlessTheHeadIsProtected) {
    const HeadCase& c = GetParam();
    ShootoutEnemy* e = gunman(c.hp);
    ASSERT_NE(e, nullptr);
    EnemyHead* head = head_of(e);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->enemy.get(), e);
    head->disableInstantKill = c.protectedHead;
    const glm::vec3 at = head->transform().position();
    head->KillEnemy({0, 0, 1}, at, true, false, false, c.forceInstantKill);
    EXPECT_EQ(e->IsDead, c.dies);
    EXPECT_EQ(e->HP, c.dies ? e->HP : c.hp - 1);
    EXPECT_EQ(manager->Headshots, 1);
    EXPECT_EQ(manager->EnemiesKilled, c.dies ? 1 : 0);
    // A second head hit on the dead does nothing more.
    head->KillEnemy({0, 0, 1}, at, true, false, false, true);
    EXPECT_EQ(manager->EnemiesKilled, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, HeadHitTest,
    ::testing::Values(HeadCase{"PlainHeadOnAToughEnemy", false, false, 50, true},
                      HeadCase{"ProtectedHead", true, false, 3, false},
                      HeadCase{"ProtectedHeadUnderTheFinalBullet", true, true, 3, true}),
    [](const ::testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

TEST_F(ShootoutEnemyTest, BodyHitsAlternateReactionsAndTheDeadBodyFalls) {
    ShootoutEnemy* e = gunman(4);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->Shooting());
    e->TakeDamage({0, 0, 1}, 1);
    EXPECT_TRUE(e->Shooting());  // a hit joins combat at once
    EXPECT_TRUE(e->AnimAux());
    e->TakeDamage({0, 0, 1}, 1);
    EXPECT_FALSE(e->AnimAux());
    e->TakeDamage({0, 0, 1}, 1);
    EXPECT_TRUE(e->AnimAux());
    EXPECT_EQ(e->HitReactions(), 3);
    EXPECT_FALSE(e->IsDead);
    pf::Transform* hips = e->transform().find("Model/Hips");
    ASSERT_NE(hips, nullptr);
    const float standing = hips->position().y;
    e->TakeDamage({0, 0, 1}, 1);
    EXPECT_TRUE(e->IsDead);
    EXPECT_EQ(manager->EnemiesKilled, 1);
    engine->run_seconds(1.5f);
    EXPECT_LT(hips->position().y, standing - 0.3f);  // it has fallen
    EXPECT_EQ(manager->EnemiesKilled, 1);
}

TEST_F(ShootoutEnemyTest, SpawnerWaitsForItsPairedEnemyAndKeepsOneAlive) {
    ShootoutEnemy* paired = gunman(1, {3, 0, 6});
    ASSERT_NE(paired, nullptr);
    pf::Object* s = world().create_object("Spawner");
    s->transform().set_position({-4, 0, 6});
    pf::Object* point = world().create_object("Point 1");
    point->transform().set_parent(&s->transform(), false);
    point->transform().set_local_position({2, 0, 0});
    auto* spawner = s->add_component<ShootoutEnemySpawner>();
    pf::LoadContext ctx("test");
    pf::ContentValue<pf::TemplateRef>::read("templates/shootout/shootout_enemy",
                                            spawner->enemyPrefab, ctx);
    ASSERT_TRUE(spawner->enemyPrefab);
    spawner->EnemiesToSpawn = 2;
    spawner->spawnDelay = 0.5f;
    spawner->pairedEnemy.reset(paired);
    engine->step();
    spawner->StartSpawning();
    engine->run_seconds(1.0f);
    EXPECT_EQ(spawner->Spawned(), 0);  // the paired enemy still stands
    paired->TakeDamage({0, 0, 1}, Hittable::InstantKill);
    engine->run_seconds(0.3f);
    EXPECT_EQ(spawner->Spawned(), 0);  // the delay runs
    engine->run_seconds(0.4f);
    ASSERT_EQ(spawner->Spawned(), 1);
    ShootoutEnemy* first = spawner->Current();
    ASSERT_NE(first, nullptr);
    engine->run_seconds(1.0f);
    EXPECT_EQ(spawner->Spawned(), 1);  // one living enemy per spawner
    first->TakeDamage({0, 0, 1}, Hittable::InstantKill);
    engine->run_seconds(0.1f);
    EXPECT_EQ(spawner->Spawned(), 2);
    EXPECT_NE(spawner->Current(), first);
}

}  // namespace
