// The shootout's enemies on the game's own templates: the carried gun's hit point bonus (none
// for pistols, sniper targets or a scene without a gun shop); the minigun boss's thresholds at
// thirds of its hit points and its patrol order, the sword fighter's blows taking time off the
// shootout timer, the walking target's back-and-forth order and coin reward; and the patrolling
// obstacle's order with its pauses.
#include <string>

#include "enemies/shootout_boss.h"
#include "enemies/shootout_melee_enemy.h"
#include "enemies/sniper_shootout_enemy.h"
#include "enemy_fixture.h"
#include "level_objects/waypoint_obstacle.h"
#include "platform/animation/animation_system.h"
#include "platform/content/content_value.h"
#include "platform/core/transform.h"
#include "progression/gun_shop_manager.h"

namespace {

using enemy_testing::EnemyTest;

// Adds animation to the enemy fixture, for tests that load the game's own templates. Paths absent
// from the fixture's map are read from the data folder.
class ShootoutSpecialsTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        animation = std::make_unique<pf::AnimationSystem>();
        engine->add_system(animation.get());
    }
    void TearDown() override {
        // The objects must go while the animation system is still attached. The base TearDown
        // destroys again, by then in an empty world.
        world().destroy_all(false);
        engine->remove_system(animation.get());
        EnemyTest::TearDown();
    }
    // Returns null when the template can't be loaded, after recording a test failure.
    pf::Object* make(const std::string& name, glm::vec3 at = {0, 0, 0}) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        EXPECT_TRUE(t && ctx.ok()) << (ctx.errors().empty() ? "" : ctx.errors()[0].message);
        if (!t) return nullptr;
        pf::InstantiateOptions options;
        options.position = at;
        return pf::instantiate(world(), *t, options);
    }
    // A parent with one child per point.
    pf::Object* points(const char* name, std::initializer_list<glm::vec3> at) {
        pf::Object* parent = world().create_object(name);
        int i = 0;
        for (glm::vec3 p : at) {
            pf::Object* c = world().create_object("P" + std::to_string(i++));
            // Parented first and placed afterwards, so the listed positions are world positions.
            // Child order follows the list, which is what waypoint indices refer to.
            c->transform().set_parent(&parent->transform(), false);
            c->transform().set_position(p);
        }
        return parent;
    }
    // Owned here, with a raw pointer in the engine; it is freed with the fixture, after TearDown
    // has detached it.
    std::unique_ptr<pf::AnimationSystem> animation;
};

// The boss without a navigation system: the test carries it to each point it heads for.
struct BossRun {
    ShootoutBoss* boss;
    pf::Object* patrol;
    // One entry per frame spent running, so an index can repeat. The tests collapse equal
    // neighbours before they compare the order.
    std::vector<int> visited;
    // Moves the boss onto its current waypoint before the engine steps, so that the boss finds
    // itself arrived during that step. A boss that isn't running is left where it stands.
    void step(pf::Engine& e) {
        if (boss->Running()) {
            const int i = boss->WaypointIndex();
            visited.push_back(i);
            boss->transform().set_position(patrol->child(i)->transform().position());
        }
        e.step();
    }
};

// When shop is false no gun shop is created and the gun value goes unused.
struct HpCase {
    const char* name;
    const char* enemy;  // template under templates/shootout/
    bool shop;          // a gun shop in the scene
    GunType gun;
    int extra;  // hit points added to the authored 6
};

class HpIncreaseTest : public ShootoutSpecialsTest, public ::testing::WithParamInterface<HpCase> {};

TEST_P(HpIncreaseTest, TheCarriedGunRaisesMaxAndCurrentHitPoints) {
    const HpCase& c = GetParam();
    if (c.shop) {
        // The shop must be in the scene before the enemy's first step, because start-up is when
        // the bonus is added.
        auto* shop = world().create_object("Gun Shop")->add_component<GunShopManager>();
        shop->shootoutHPIncrease = 3;
        shop->GunEquipped = c.gun;
    }
    pf::Object* o = make(std::string("templates/shootout/") + c.enemy, {0, 0, 8});
    ASSERT_NE(o, nullptr);
    auto* e = o->get_component<ShootoutEnemy>();
    // Set before start-up, so the bonus lands on top of it: 6 + 3 = 9 for a rifle. Both the
    // maximum and the current points must show the sum.
    e->maxHP = 6;
    engine->step();
    EXPECT_EQ(e->maxHP, 6 + c.extra);
    EXPECT_EQ(e->HP, 6 + c.extra);
    if (auto* boss = o->get_component<ShootoutBoss>()) {
        // The threshold uses integer division on the raised maximum: for the boss with an SMG, 9 -
        // 9 / 3 = 6.
        EXPECT_EQ(boss->HpTreshold(), e->maxHP - e->maxHP / 3) << "thirds of the raised points";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Guns, HpIncreaseTest,
    ::testing::Values(HpCase{"Pistol", "shootout_enemy", true, GunType::PISTOL_2, 0},
                      HpCase{"Rifle", "shootout_enemy", true, GunType::RIFLE_1, 3},
                      HpCase{"BossWithSmg", "boss", true, GunType::SMG_1, 3},
                      HpCase{"SniperTargetNeverRaised", "sniper_target", true, GunType::RIFLE_2, 0},
                      HpCase{"NoGunShop", "shootout_enemy", false, GunType::RIFLE_1, 0}),
    [](const ::testing::TestParamInfo<HpCase>& info) { return std::string(info.param.name); });

// Follows one boss through its rounds. Each loop of ten steps gives it time to run, arrive and
// start fighting before the next blow.
TEST_F(ShootoutSpecialsTest, BossRunsAtEachThirdOfItsHitPointsAndDiesAtTheThirdPoint) {
    pf::Object* patrol = points("Patrol", {{4, 0, 8}, {-4, 0, 8}, {0, 0, 10}});
    pf::Object* o = make("templates/shootout/boss", {0, 0, 9});
    ASSERT_NE(o, nullptr);
    auto* boss = o->get_component<ShootoutBoss>();
    ASSERT_NE(boss, nullptr);
    boss->maxHP = 30;
    boss->waypoint.reset(patrol);
    engine->step();
    // There is no gun shop here, so the maximum stays 30 and the first threshold is 30 - 10 = 20.
    EXPECT_EQ(boss->HpTreshold(), 20);
    BossRun run{boss, patrol, {}};
    boss->Activate();
    for (int i = 0; i < 10; ++i) run.step(*engine);
    EXPECT_EQ(boss->Rounds(), 1);
    EXPECT_TRUE(boss->Shooting());   // fighting at the first point
    boss->TakeDamage({0, 0, 1}, 9);  // 21: not yet
    for (int i = 0; i < 10; ++i) run.step(*engine);
    EXPECT_EQ(boss->Rounds(), 1);
    // Exactly 20 already counts as reaching the threshold; 21 did not.
    boss->TakeDamage({0, 0, 1}, 1);  // 20: off to the second point
    for (int i = 0; i < 10; ++i) run.step(*engine);
    EXPECT_EQ(boss->Rounds(), 2);
    EXPECT_EQ(boss->HpTreshold(), 10);
    boss->TakeDamage({0, 0, 1}, 10);  // 10: off to the third
    for (int i = 0; i < 10; ++i) run.step(*engine);
    EXPECT_EQ(boss->Rounds(), 3);
    // Takes the last 10 points, so this blow kills instead of starting a fourth round.
    boss->TakeDamage({0, 0, 1}, 10);
    EXPECT_TRUE(boss->IsDead);
    EXPECT_EQ(manager->EnemiesKilled, 1);
    ASSERT_FALSE(run.visited.empty());
    std::vector<int> order;
    // Keeps an index only when it differs from the one before, turning entries per frame into the
    // order of points.
    for (int i : run.visited)
        if (order.empty() || order.back() != i) order.push_back(i);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // The minigun falls free of the dead boss.
    pf::Transform* gun = boss->minigun.get() ? &boss->minigun->transform() : nullptr;
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->parent(), nullptr);
}

TEST_F(ShootoutSpecialsTest, ABigBlowPassesAThresholdAtOnceAndTwoPointsAlternate) {
    pf::Object* patrol = points("Patrol", {{4, 0, 8}, {-4, 0, 8}});
    auto* boss = make("templates/shootout/boss", {0, 0, 9})->get_component<ShootoutBoss>();
    boss->maxHP = 30;
    boss->waypoint.reset(patrol);
    engine->step();
    BossRun run{boss, patrol, {}};
    boss->Activate();
    for (int i = 0; i < 5; ++i) run.step(*engine);
    boss->TakeDamage({0, 0, 1}, 5);   // 25
    boss->TakeDamage({0, 0, 1}, 10);  // 15: past 20 in one blow
    for (int i = 0; i < 5; ++i) run.step(*engine);
    EXPECT_EQ(boss->Rounds(), 2);
    // The next threshold is counted from the hit points left, not from the old threshold: 15 - 10
    // = 5, where 20 - 10 would give 10.
    EXPECT_EQ(boss->HpTreshold(), 5);
    // Brings the boss from 15 to exactly 5. With only two points, the third round goes back to the
    // first.
    boss->TakeDamage({0, 0, 1}, 10);
    for (int i = 0; i < 5; ++i) run.step(*engine);
    EXPECT_EQ(boss->Rounds(), 3);
    std::vector<int> order;
    for (int i : run.visited)
        if (order.empty() || order.back() != i) order.push_back(i);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 0}));
}

TEST_F(ShootoutSpecialsTest, BossThatMustNotMoveFiresAtOnce) {
    pf::Object* patrol = points("Patrol", {{4, 0, 8}});
    auto* boss = make("templates/shootout/boss", {0, 0, 9})->get_component<ShootoutBoss>();
    // Set before Activate, which is when the boss would otherwise head for its first point.
    boss->disableMovement = true;
    boss->waypoint.reset(patrol);
    engine->step();
    boss->Activate();
    // The engine is run directly, without BossRun, so nothing carries the boss. It has to open
    // fire without arriving anywhere.
    engine->run_seconds(0.5f);
    EXPECT_TRUE(boss->Shooting());
    EXPECT_EQ(boss->Rounds(), 0);
    EXPECT_EQ(boss->transform().position(), glm::vec3(0, 0, 9));
}

TEST_F(ShootoutSpecialsTest, SwordBlowsShortenTheShootoutTimer) {
    auto* melee =
        make("templates/shootout/melee_enemy", {0, 0, 1})->get_component<ShootoutMeleeEnemy>();
    ASSERT_NE(melee, nullptr);
    engine->step();
    EXPECT_TRUE(melee->IsMelee());
    manager->ShootoutTimer = 20;
    // Called directly in place of the attack animation's hit frame, so the test needs no player in
    // reach.
    melee->ApplyDamage();
    EXPECT_FLOAT_EQ(manager->ShootoutTimer, 20 - melee->attackDamage);
    // A dead fighter's late hit frame takes nothing.
    melee->TakeDamage({0, 0, 1}, Hittable::InstantKill);
    // No step has run since the kill, so the object still exists and the pointer may be used.
    melee->ApplyDamage();
    EXPECT_FLOAT_EQ(manager->ShootoutTimer, 20 - melee->attackDamage);
}

TEST_F(ShootoutSpecialsTest, TargetWalksItsPointsBackAndForthAndPaysItsReward) {
    pf::Object* path = points("Path", {{-4, 0, 8}, {0, 0, 8}, {4, 0, 8}});
    pf::Object* o = make("templates/shootout/sniper_target", {-4, 0, 8});
    auto* t = o->get_component<SniperShootoutEnemy>();
    ASSERT_NE(t, nullptr);
    t->waypointsParent.reset(path);
    // Selects the reward for a running target, so Reward must return the 35 set below.
    t->movementType = EnemyMovement::RUNNING;
    t->runningReward = 35;
    engine->step();
    EXPECT_EQ(t->Reward(), 35);
    // The target starts on point 0, so after start-up it is already heading for point 1.
    std::vector<int> order{t->CurrentWaypoint()};
    for (int i = 0; i < 5; ++i) {
        // Asks for the next point without walking there. The index turns round at both ends: 1, 2,
        // 1, 0, 1, 2.
        t->PickDestination();
        order.push_back(t->CurrentWaypoint());
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 0, 1, 2}));
    t->TakeDamage({0, 0, 1}, Hittable::InstantKill);
    EXPECT_EQ(manager->AdditionalReward, 35);  // paid even with no icons shown (not in play)
}

TEST_F(ShootoutSpecialsTest, ObstaclePatrolsToTheEndPausesTurnsAndComesBack) {
    pf::Object* path = points("Path", {{0, 0, 0}, {0, 0, 3}, {0, 0, 6}});
    pf::Object* o = world().create_object("Block");
    auto* block = o->add_component<WaypointObstacle>();
    block->waypointsParent.reset(path);
    // The points are 3 apart, so a leg takes about a second, plus half a second of waiting at an
    // end.
    block->movementSpeed = 3;
    block->rotationSpeed = 20;
    block->waypointDistanceTreshold = 0.1f;
    block->waypointEndDelay = 0.5f;
    engine->step();
    std::vector<int> order{block->CurrentWaypoint()};
    bool paused = false;
    // Twelve seconds at 60 frames is a limit well above the time needed, so a stuck obstacle fails
    // the test instead of hanging it.
    for (int i = 0; i < 60 * 12; ++i) {
        engine->step();
        if (block->IsWaiting()) paused = true;
        // Recorded only on a change, so each entry is a new destination.
        if (block->CurrentWaypoint() != order.back()) order.push_back(block->CurrentWaypoint());
        if (order.size() >= 6) break;
    }
    EXPECT_TRUE(paused);
    // Guards the range below, which reads five entries.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5),
              (std::vector<int>{1, 2, 1, 0, 1}));
}

}  // namespace
