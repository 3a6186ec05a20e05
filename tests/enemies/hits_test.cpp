// Hits, deaths, kill reports, blood, money and alerts of enemies.
#include <climits>

#include "enemies/enemy_ragdoll.h"
#include "enemies/health_billboard_manager.h"
#include "enemy_fixture.h"
#include "level_objects/dropped_item.h"
#include "platform/content/type_registry.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/ui/image.h"

// Has no behaviour of its own; it only lets the tests find and count spawned blood effects by
// type.
struct BloodMarker : pf::Behaviour {};
namespace {
// Registered during static initialization, before a test runs. The string must match the type
// named in the fixture's blood template.
const pf::ComponentRegistrar<BloodMarker> blood_type("BloodMarker");
}

namespace enemy_testing {
namespace {

// The cases share one world and one kill counter, so the expected kills add up from case to case:
// 0, 1, 2, 3, 4.
TEST_F(EnemyTest, DamageUpToTheRemainingHitPointsKillsOnceAndReportsOneKill) {
    struct Case {
        int maxHP;
        std::vector<int> hits;
        bool dead;
        int hp;
    };
    const Case cases[] = {
        {3, {1, 1}, false, 1},                       // survives
        {3, {1, 2}, true, 0},                        // exactly the remaining hit points
        {3, {INT_MAX}, true, 3 - INT_MAX},           // the instant kill; hit points stay negative
        {1, {INT_MAX, INT_MAX}, true, 1 - INT_MAX},  // a hit on the dead changes nothing
        {5, {7}, true, -2},
    };
    int kills = 0;
    for (const Case& c : cases) {
        // Overrides the template's default of 3 hit points.
        Enemy* e = make_enemy("\"maxHP\": " + std::to_string(c.maxHP));
        ASSERT_NE(e, nullptr);
        engine->step();
        ASSERT_EQ(e->HP, c.maxHP);
        // In the case with two INT_MAX hits, the first leaves 1 - INT_MAX. Subtracting again would
        // overflow an int, so a dead enemy must return before its hit points are touched.
        for (int h : c.hits) e->TakeDamage({0, 0, 1}, h);
        EXPECT_EQ(e->IsDead, c.dead) << c.maxHP;
        EXPECT_EQ(e->HP, c.hp) << c.maxHP;
        EXPECT_EQ(e->RagdollSpawned(), c.dead);
        if (c.dead) ++kills;
        EXPECT_EQ(manager->EnemiesKilled, kills);
        // Lets the dead enemy's object be removed; the count after the loop depends on it.
        engine->step();
    }
    EXPECT_EQ(count<Enemy>(), 1);  // only the survivor is left
    EXPECT_EQ(count<EnemyRagdoll>(), kills);
}

// Blood is made per hit, even on a body already dead, while the kill and the ragdoll come once per
// enemy.
TEST_F(EnemyTest, TwoLethalHitsInOneFrameGiveOneKillOneRagdollAndTwoBloodEffects) {
    Enemy* e = make_enemy("", {2, 0, 5});
    engine->step();
    e->TakeDamage({1, 0, 0}, 3);
    e->TakeDamage({1, 0, 0}, 3);
    EXPECT_EQ(manager->EnemiesKilled, 1);
    EXPECT_EQ(count<EnemyRagdoll>(), 1);
    const auto blood = world().find_objects_of_type<BloodMarker>(true);
    // ASSERT, because the next lines index the list.
    ASSERT_EQ(blood.size(), 2u);
    // The enemy stands at (2, 0, 5), so the effect belongs at its x and 1.3 above its feet.
    EXPECT_NEAR(blood[0]->transform().position().y, 1.3f, 1e-5f);
    EXPECT_NEAR(blood[0]->transform().position().x, 2.0f, 1e-5f);
    // A direct second ragdoll request is ignored too.
    e->Ragdoll({1, 0, 0}, 1);
    EXPECT_EQ(count<EnemyRagdoll>(), 1);
    EXPECT_EQ(manager->EnemiesKilled, 1);
    engine->step();
    EXPECT_EQ(count<Enemy>(), 0);  // the enemy's object is gone, the ragdoll stays
    EXPECT_EQ(count<EnemyRagdoll>(), 1);
}

// Equal bounds fix the number of items, zero bounds give none, and bounds of 1 and 3 may give any
// count between them, so only the range is checked.
TEST_F(EnemyTest, MoneyDropsTheAuthoredCountAndEachItemHopsAndDisappears) {
    struct Case {
        int lo, hi, expect_min, expect_max;
    };
    for (const Case& c : {Case{2, 2, 2, 2}, Case{0, 0, 0, 0}, Case{1, 3, 1, 3}}) {
        Enemy* e = make_enemy("\"minMoneyOnDeath\": " + std::to_string(c.lo) +
                              ", \"maxMoneyOnDeath\": " + std::to_string(c.hi));
        engine->step();
        e->TakeDamage({0, 0, 1}, INT_MAX);
        // Counted before another step: the items are made within the lethal TakeDamage call.
        const int n = count<DroppedItem>();
        EXPECT_GE(n, c.expect_min);
        EXPECT_LE(n, c.expect_max);
        for (DroppedItem* d : world().find_objects_of_type<DroppedItem>(true)) {
            EXPECT_TRUE(d->Hopping());
            glm::vec3 flat = d->Target() - glm::vec3(0, 0.5f, 0);  // raised by spawnHeight
            EXPECT_NEAR(flat.y, 0, 1e-4f);
            // The enemy stands at the origin, so the target without its raise is the offset
            // itself. It is one unit long, or zero for an item that hops in place.
            const float len = glm::length(flat);
            EXPECT_TRUE(std::abs(len - 1) < 1e-4f || len < 1e-4f) << len;
        }
        // With tweenSpeed 2 the hop lasts half a second; the item goes in the frame after.
        engine->run_frames(30);
        for (DroppedItem* d : world().find_objects_of_type<DroppedItem>(true))
            EXPECT_NEAR(glm::length(d->transform().position() - d->Target()), 0, 1e-3f);
        engine->run_frames(2);
        // Also leaves the world free of items, so the next case counts from zero.
        EXPECT_EQ(count<DroppedItem>(), 0);
    }
}

TEST_F(EnemyTest, HealthBarShowsOnHitsFadesAndHidesAndIsRemovedOnDeath) {
    Enemy* e = make_enemy("\"maxHP\": 4, \"healthBarPrefab\": \"templates/t/bar\"");
    engine->step();
    pf::Object* bar = e->HealthBarObject();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parent(), &e->object());
    EXPECT_FALSE(bar->active_self());  // starts hidden
    HealthBillboardManager* ui = e->HealthUI();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->hud.get(), nullptr);

    e->TakeDamage({0, 0, 1}, 1);
    EXPECT_TRUE(bar->active_self());
    // Three of four hit points are left: 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(e->HealthBarFill()->fill_amount, 0.75f);
    engine->run_seconds(1.5);  // half faded
    EXPECT_NEAR(ui->bar->color.a, 0.5f, 0.05f);
    e->TakeDamage({0, 0, 1}, 1);  // opaque again, the cycle restarts
    EXPECT_FLOAT_EQ(ui->bar->color.a, 1.0f);
    // The background must return to its stored colour too, not only the bar to full alpha.
    EXPECT_FLOAT_EQ(ui->bg->color.r, ui->originalBgColor.r);
    EXPECT_FLOAT_EQ(e->HealthBarFill()->fill_amount, 0.5f);
    engine->run_seconds(0.9);
    EXPECT_TRUE(bar->active_self());
    EXPECT_FLOAT_EQ(ui->bar->color.a, 1.0f);
    engine->run_seconds(1.2);
    EXPECT_FALSE(bar->active_self());

    // Takes the last two points: 4 - 1 - 1 - 2 = 0.
    e->TakeDamage({0, 0, 1}, 2);
    EXPECT_TRUE(e->IsDead);
    engine->step();
    // The bar is a child of the enemy, so it goes when the enemy's object does.
    EXPECT_EQ(count<HealthBillboardManager>(), 0);
}

TEST_F(EnemyTest, AlertShowsTheIconOnceAndNeedsAnIcon) {
    Enemy* e = make_enemy();
    engine->step();
    pf::Object* icon = e->alertIcon.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->active_self());
    e->Alert(true);
    EXPECT_TRUE(icon->active_self());
    EXPECT_TRUE(e->Alerted());
    // Hidden by hand, so that a second alert switching it on again would show.
    icon->set_active(false);
    e->Alert(false);  // once only
    EXPECT_FALSE(icon->active_self());

    // The null comes after the template's own alertIcon and replaces it.
    Enemy* bare = make_enemy("\"alertIcon\": null");
    engine->step();
    bare->Alert(true);
    EXPECT_FALSE(bare->Alerted());  // no icon: not even the flag
}

TEST_F(EnemyTest, MoneyPropsAndMinigameMarkerFollowTheirOperations) {
    Enemy* e = make_enemy(
        "\"moneyObjs\": [\"Model/Body\"], \"TriggerMinigame\": true, \"MinigameFX\": \"Alert\"");
    engine->step();
    pf::Object* money = e->moneyObjs[0].get();
    EXPECT_FALSE(money->active_self());
    EXPECT_TRUE(e->MinigameFX->active_self());
    e->EnableMoneyObjs();
    EXPECT_TRUE(money->active_self());
    e->MinigameStarted();
    EXPECT_TRUE(e->MinigameInProgress());
    EXPECT_FALSE(e->MinigameFX->active_self());
}

}  // namespace
}  // namespace enemy_testing
