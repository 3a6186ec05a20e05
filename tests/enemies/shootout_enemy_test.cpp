// Shootout enemies on the game's own template: a head hit kills whatever the hit points, a
// protected head takes one point, body hits alternate the two hit reactions, each death is one
// kill and the body falls; the spawner waits for its paired enemy, keeps one enemy alive at
// a time, makes exactly as many as authored, each running its points in order, and a door
// spawner's enemy bursts in through the door untouchable until its entrance ends.
#include <string>
#include <vector>

#include "enemies/enemy_head.h"
#include "enemies/shootout_enemy.h"
#include "enemies/shootout_enemy_spawner.h"
#include "enemy_fixture.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/content/content_value.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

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

// How many a spawner makes and in which order its enemies run its points: each new enemy starts
// at the spawner, reaches its first point before its second, and the spawner stops at its count.
struct SpawnCase {
    const char* name;
    int count;
};

class SpawnerCountTest : public ShootoutEnemyTest,
                         public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnerCountTest, MakesItsCountOneAtATimeEachRunningItsPointsInOrder) {
    const SpawnCase& c = GetParam();
    pf::Object* s = world().create_object("Spawner");
    s->transform().set_position({-4, 0, 6});
    const glm::vec3 points[] = {{-2, 0, 6}, {-2, 0, 9}};
    for (int i = 0; i < 2; ++i) {
        pf::Object* point = world().create_object("Point " + std::to_string(i + 1));
        point->transform().set_parent(&s->transform(), false);
        point->transform().set_position(points[i]);
    }
    auto* spawner = s->add_component<ShootoutEnemySpawner>();
    pf::LoadContext ctx("test");
    pf::ContentValue<pf::TemplateRef>::read("templates/shootout/shootout_enemy",
                                            spawner->enemyPrefab, ctx);
    ASSERT_TRUE(spawner->enemyPrefab);
    spawner->EnemiesToSpawn = c.count;
    manager->AlertShootoutEnemies(25, 8);  // the shootout has begun: the enemies run
    engine->step();
    spawner->StartSpawning();
    spawner->StartSpawning();  // a second start does not double the enemies
    std::vector<ShootoutEnemy*> seen;
    for (int i = 0; i < c.count; ++i) {
        SCOPED_TRACE(i);
        engine->step();
        ASSERT_EQ(spawner->Spawned(), i + 1);
        ShootoutEnemy* e = spawner->Current();
        ASSERT_NE(e, nullptr);
        for (ShootoutEnemy* before : seen) EXPECT_NE(e, before);
        seen.push_back(e);
        EXPECT_LT(glm::distance(e->transform().position(), s->transform().position()), 0.3f);
        int64_t reached[2] = {-1, -1};
        for (int64_t f = 0; f < 240 && reached[1] < 0; ++f) {
            engine->step();
            for (int k = 0; k < 2; ++k)
                if (reached[k] < 0 && glm::distance(e->transform().position(), points[k]) < 0.6f)
                    reached[k] = f;
        }
        ASSERT_GE(reached[0], 0) << "never reached its first point";
        ASSERT_GE(reached[1], 0) << "never reached its second point";
        EXPECT_LT(reached[0], reached[1]);
        EXPECT_EQ(spawner->Spawned(), i + 1);  // none more while it stands
        e->TakeDamage({0, 0, 1}, Hittable::InstantKill);
    }
    engine->run_seconds(2.0f);
    EXPECT_EQ(spawner->Spawned(), c.count);
    EXPECT_EQ(manager->EnemiesKilled, c.count);
}

INSTANTIATE_TEST_SUITE_P(Counts, SpawnerCountTest,
                         ::testing::Values(SpawnCase{"None", 0}, SpawnCase{"One", 1},
                                           SpawnCase{"Three", 3}),
                         [](const ::testing::TestParamInfo<SpawnCase>& info) {
                             return std::string(info.param.name);
                         });

// A door spawner: the enemy appears at the point before the door, its collider off (shots pass
// while it bursts in), the door swings, and when the entrance clip ends it stands where the
// clip took it, collider on, aiming at the player.
TEST_F(ShootoutEnemyTest, ADoorBreachEntersThroughTheDoorAndOnlyThenFights) {
    pf::Object* door = make("templates/shootout/door", {0, 0, 8});
    ASSERT_NE(door, nullptr);
    auto* doorAnim = door->get_component<pf::Animator>();
    ASSERT_NE(doorAnim, nullptr);
    EXPECT_FALSE(doorAnim->enabled());
    pf::Object* start = world().create_object("Start");
    start->transform().set_position({0, 0, 8.8f});
    pf::Object* s = world().create_object("Door Spawner");
    s->transform().set_position({0, 0, 8.8f});
    s->transform().set_euler_angles({0, 180, 0});
    auto* spawner = s->add_component<ShootoutEnemySpawner>();
    pf::LoadContext ctx("test");
    pf::ContentValue<pf::TemplateRef>::read("templates/shootout/shootout_enemy",
                                            spawner->enemyPrefab, ctx);
    ASSERT_TRUE(spawner->enemyPrefab);
    spawner->door.reset(door);
    spawner->enemyPosBeforeAnim.reset(start);
    spawner->animationName = "Breach";
    manager->AlertShootoutEnemies(25, 8);
    engine->step();
    spawner->StartSpawning();
    engine->run_frames(2);
    ASSERT_EQ(spawner->Spawned(), 1);
    ShootoutEnemy* e = spawner->Current();
    ASSERT_NE(e, nullptr);
    EXPECT_LT(glm::distance(e->transform().position(), start->transform().position()), 1e-3f);
    auto* col = e->get_component<pf::Collider>();
    ASSERT_NE(col, nullptr);
    EXPECT_FALSE(col->enabled());
    EXPECT_FALSE(e->Shooting());
    EXPECT_TRUE(doorAnim->enabled());  // the door swings open with the kick
    engine->run_seconds(0.5f);
    EXPECT_FALSE(col->enabled());  // still in the doorway
    EXPECT_FALSE(e->Shooting());
    engine->run_seconds(0.8f);  // the one-second entrance clip is over
    EXPECT_TRUE(e->Shooting());
    EXPECT_TRUE(col->enabled());
    EXPECT_EQ(spawner->Spawned(), 1);
    e->TakeDamage({0, 0, 1}, Hittable::InstantKill);
    engine->run_seconds(0.2f);
    EXPECT_EQ(spawner->Spawned(), 1);  // its one enemy made
}

}  // namespace
