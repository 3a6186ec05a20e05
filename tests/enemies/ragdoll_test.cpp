// The ragdoll that replaces a dead enemy: dress, flash, launch.
#include <climits>

#include "enemies/enemy_ragdoll.h"
#include "enemies/ragdoll_part.h"
#include "enemy_fixture.h"
#include "level_objects/small_behaviours.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

namespace enemy_testing {
namespace {

// With forces 4 and 10 the expected speeds fit 4 + 6 * m, where m is the multiplier held between 0
// and 1: 3 gives 10, -2 gives 4 and 0.5 gives 7.
TEST_F(EnemyTest, LaunchSpeedClampsTheMultiplierAndDropsTheVerticalPart) {
    struct Case {
        float multiplier, speed;
    };
    for (const Case c : {Case{1, 10}, Case{3, 10}, Case{-2, 4}, Case{0.5f, 7}}) {
        Enemy* e = make_enemy();
        engine->step();
        e->Ragdoll({0.5f, 9, 0}, c.multiplier);  // a hit from below: launched sideways only
        auto* r = world().find_object_of_type<EnemyRagdoll>();
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->LaunchSpeed(), c.speed) << c.multiplier;
        engine->step();  // the push is applied in the next physics step
        const glm::vec3 v = r->forcePoint->velocity();
        // The rest of the direction is not normalized: x stays 0.5, so a speed of 7 gives 3.5. Had
        // the 9 upwards been kept, v.y would fail the next check.
        EXPECT_NEAR(v.x, 0.5f * c.speed, 0.05f * c.speed) << c.multiplier;
        EXPECT_LT(v.y, 0.01f);  // only gravity acts vertically
        EXPECT_NEAR(v.z, 0, 1e-3f);
        // Each case looks up the one ragdoll in the world, so the old one must be gone, after a
        // step, before the next is made.
        world().destroy(&r->object());
        engine->step();
    }
}

TEST_F(EnemyTest, RagdollWearsTheEnemyBodyFlashesWhiteAndSetsItsLimbs) {
    Enemy* e = make_enemy();
    engine->step();
    pf::SkinnedMeshRenderer* body = e->BodyRenderer();
    ASSERT_NE(body, nullptr);
    // Differs from the authored red, so the last check tells the enemy's current colour from its
    // template colour.
    e->Mat()->set_color({0.2f, 0.4f, 0.6f, 1});  // the level may recolour an enemy
    // The ragdoll must copy this state; its own Sunglasses child starts active.
    e->sunglasses->set_active(false);
    e->TakeDamage({0, 0, 1}, INT_MAX);
    auto* r = world().find_object_of_type<EnemyRagdoll>();
    ASSERT_NE(r, nullptr);
    pf::SkinnedMeshRenderer* worn = r->BodyRenderer();
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->sharedMesh, body->sharedMesh);
    EXPECT_TRUE(r->bloodParticles->active_self());
    EXPECT_FALSE(r->sunglasses->active_self());
    // The ragdoll template sets neither breakableDamage nor gravity, so the values checked here
    // come from code.
    for (RagdollPart* p : r->object().get_components_in_children<RagdollPart>(true))
        EXPECT_FLOAT_EQ(p->breakableDamage, 3);
    for (CustomGravity* g : r->object().get_components_in_children<CustomGravity>(true))
        EXPECT_FLOAT_EQ(g->gravity, -20);
    // White for the flash, then the enemy's own colour.
    EXPECT_EQ(worn->shared_material()->color(), glm::vec4(1));
    // Long enough for the white flash to end.
    engine->run_seconds(0.1f);
    EXPECT_EQ(worn->shared_material()->color(), glm::vec4(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(EnemyTest, RagdollWithoutFlashMaterialKeepsTheBodyColourAndShowsSunglasses) {
    // Replaces the fixture's ragdoll before the enemy is loaded. It has no whiteMat and no
    // bloodParticles, so death must also work with both unset.
    files["templates/t/ragdoll.json"] = R"({"name": "Ragdoll", "components": [
        {"type": "EnemyRagdoll", "minForce": 1, "maxForce": 2, "forcePoint": "Hips", "sunglasses": "Hips/Glasses"}],
      "children": [{"name": "Hips", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}],
        "children": [{"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "box"}]},
                     {"name": "Glasses"}]}]})";
    Enemy* e = make_enemy();
    engine->step();
    e->TakeDamage({0, 0, 1}, INT_MAX);
    auto* r = world().find_object_of_type<EnemyRagdoll>();
    ASSERT_NE(r, nullptr);
    // The authored red shows at once, with no step in between, because there is nothing to flash
    // with.
    EXPECT_EQ(r->BodyRenderer()->shared_material()->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(r->sunglasses->active_self());
}

TEST_F(EnemyTest, CustomGravityMakesLimbsFallAtTwentyMetresPerSecondSquared) {
    Enemy* e = make_enemy();
    engine->step();
    // A zero direction leaves no push whatever the launch speed, so only gravity moves the body.
    e->Ragdoll({0, 0, 0}, 0);
    auto* r = world().find_object_of_type<EnemyRagdoll>();
    ASSERT_NE(r, nullptr);
    engine->step();
    // Measured after the first step, so that only the change over the next 15 steps counts.
    const float v0 = r->forcePoint->velocity().y;
    for (int i = 0; i < 15; ++i) engine->step();  // a quarter second, still in the air
    const float dv = r->forcePoint->velocity().y - v0;
    // At -20 the speed changes by -5 in a quarter second. Ordinary gravity of about -9.8 would
    // give roughly -2.5 and fail.
    EXPECT_NEAR(dv / 0.25f, -20.0f, 2.5f);
}

}  // namespace
}  // namespace enemy_testing
