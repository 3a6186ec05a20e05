// Hostages, the cinematic final bullet and explosive barrels in play: the runner rescues a
// hostage once and later hostages follow the first; a guarded hostage is not counted, flees at
// its guard's first damage and is removed, but stays when a blast kills the guard outright; the
// help bubble shows the authored number of times; a shot hostage only bleeds; the last kill
// flies the final bullet with its camera and kills on arrival; a barrel throws the enemies in
// its radius (straight up for one right above it) and leaves its wreck.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "enemies/hostage.h"
#include "enemies/shootout_enemy.h"
#include "flow/game_manager.h"
#include "level_objects/blast_target.h"
#include "level_objects/explosive_barrel.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "player/final_bullet.h"
#include "player/fps_player.h"
#include "runner_fixture.h"

namespace {

// The tests lean on these numbers. Equal minimum and maximum bubble delays make the bubble's
// timing fixed, and the waits and distances below are measured against destroyDelay 1, separation
// 1 and runningSpeed 3. Bubble and Ring are looked up by path, so a renamed child breaks the
// tests. The capsule, with centre 1 and height 2, spans 0 to 2 m above the hostage's origin.
const char* kHostage = R"({"name": "Hostage", "components": [
    {"type": "Hostage", "helpBubble": "Bubble", "bubbleSpawnMinDelay": 0.5,
     "bubbleSpawnMaxDelay": 0.5, "bubbleSpawnTimes": 3, "fixedBloodParticles": "parts/blood",
     "destroyDelay": 1, "separation": 1, "followSpeed": 4, "runningSpeed": 3, "rescueFX": "Ring"},
    {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.35, "height": 2}],
  "children": [{"name": "Bubble", "active": false, "children": [{"name": "Pop", "components": [
                  {"type": "TweenScale", "from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.2}]}]},
               {"name": "Ring", "active": false},
               {"name": "Touch", "position": [0, 1, 0], "components": [
                  {"type": "SphereCollider", "radius": 0.8, "isTrigger": true}]}]})";

const char* kFpsPlayer = R"({"name": "FPS", "components": [
    {"type": "FPSPlayer", "cam": "Arms/Camera", "arms": "Arms", "rotationSpeed": 1,
     "introDelay": 0, "gunFireRate": 4, "magazineSize": 5, "wallLM": ["Obstacle"],
     "minRotY": -40, "maxRotY": 40, "finalBulletPrefab": "parts/final_bullet"}],
  "children": [{"name": "Arms", "position": [0, 0.25, 0], "children": [
    {"name": "Camera", "components": [{"type": "Camera"}, {"type": "FPSCamera"}, {"type": "CameraShaker"}]}]}]})";

// The bullet flies along its own up axis. Turning the rig by -90 degrees about x points its
// forward axis along that direction, and the offset of -0.3 puts it behind the bullet. The test
// reaches the children by index, so the rig must stay child 0 and the slug child 1.
const char* kFinalBullet = R"({"name": "Final Bullet", "components": [
    {"type": "FinalBullet", "force": 10, "initialSpeed": 6, "speedIncrease": 0,
     "cameraRecedeSpeed": 1, "timeScaleUntilHit": 0.25, "distanceOffset": 0.2,
     "cameraTweenSpeed": 2, "cameraTweenDuration": 0.4}],
  "children": [{"name": "Camera Rig", "position": [0, -0.3, 0], "rotation": [-90, 0, 0],
                "components": [{"type": "Camera", "depth": 10}]},
               {"name": "Slug"}]})";

const char* kGunman = R"({"name": "Gunman", "components": [
    {"type": "ShootoutEnemy", "maxHP": 3, "maxAnimDelay": 0, "AimTarget": "Body"},
    {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6}],
  "children": [{"name": "Body", "position": [0, 0.9, 0]},
               {"name": "Head", "position": [0, 1.9, 0], "components": [
    {"type": "SphereCollider", "radius": 0.18}, {"type": "EnemyHead", "enemy": "."}]}]})";

// The mask has all 32 bits set, so the blast finds its targets whatever their layer; the gunmen
// and recorders are placed without naming one.
const char* kBarrel = R"({"name": "Barrel", "components": [
    {"type": "ExplosiveBarrel", "destroyedBarrel": "parts/wreck", "enemyLM": 4294967295,
     "explosionRadius": 3, "horizontalForce": 10, "verticalForce": 6},
    {"type": "CapsuleCollider", "center": [0, 0.5, 0], "radius": 0.4, "height": 1}]})";

// Records the blast it is given, in place of a shootout enemy.
class BlastRecorder : public pf::Behaviour, public BlastTarget {
public:
    // A list rather than a flag, so that a test can tell one blast from none or from several.
    std::vector<glm::vec3> blasts;
    void Explode(glm::vec3 force) override { blasts.push_back(force); }
};
// Makes the class known by the type name used in the scene JSON. It runs at static initialisation,
// before a test loads its scene.
const pf::ComponentRegistrar<BlastRecorder> blast_recorder_type("BlastRecorder");

// An array even for a single object, because Level copies it and appends the objects of the test.
const nlohmann::json kManager =
    nlohmann::json::parse(R"([{"name": "Game Manager", "components": [{"type": "GameManager"}]}])");

// The helpers build on each other. Level comes first and sets gm; EnterShootout needs gm and sets
// player; LookAt needs player, and Tap then fires where LookAt has aimed.
class HostageTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // Placed and Make name a template by its key without the .json ending, so "parts/hostage"
        // loads this entry.
        files["parts/hostage.json"] = kHostage;
        files["parts/blood.json"] = R"({"name": "Blood"})";
        files["parts/fps.json"] = kFpsPlayer;
        files["parts/final_bullet.json"] = kFinalBullet;
        files["parts/gunman.json"] = kGunman;
        files["parts/barrel.json"] = kBarrel;
        files["parts/wreck.json"] = R"({"name": "Wreck"})";
    }
    // The level's objects as a list (a braced list of one JSON value would be read differently
    // by the two compilers as a JSON value).
    void Level(std::vector<nlohmann::json> extra = {}) {
        // A copy, since kManager is shared by the tests. The objects keep their order, with the
        // manager ahead of those of the test.
        nlohmann::json objects = kManager;
        for (auto& o : extra) objects.push_back(o);
        build(objects);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        // Set again here because build has already run 30 frames with the manager in the scene,
        // after the fixture's own SetState.
        Tarsel::StateManager::SetState(Tarsel::State::Game);
    }
    // Adds an instance while the world is running, unlike Placed, whose objects have lived through
    // build's 30 frames. The instance keeps the template's name, so lookups use that name.
    pf::Object* Make(const std::string& name, glm::vec3 at) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_TRUE(t && ctx.ok()) << (ctx.errors().empty() ? "" : ctx.errors()[0].message);
        pf::InstantiateOptions options;
        options.position = at;
        return pf::instantiate(world(), *t, options);
    }
    // A first-person player at (0, 1.5, 0) handed the shootout.
    void EnterShootout() {
        pf::Object* fps = Make("parts/fps", {0, 1.5f, 0});
        player = fps->get_component<FPSPlayer>();
        gm->SetTutorialState(false);
        gm->SwitchToFPSPlayer({pf::Ref<pf::Object>(fps)}, 30, false, 0, {}, {}, {}, {}, 1);
        // With introDelay 0 a few frames are enough for the player to finish its setup; the tests
        // aim and shoot straight after this.
        engine->run_frames(3);
        ASSERT_TRUE(player->Initialized());
    }
    void LookAt(glm::vec3 at) {
        const glm::vec3 d = at - player->EyePosition();
        // Yaw comes first and is 0 along +z; pitch is positive downwards, hence the minus on d.y.
        // For d = (0, -1, 6) this gives yaw 0 and pitch atan2(1, 6), about 9.5 degrees.
        player->SetStartingRotation(
            {glm::degrees(std::atan2(d.x, d.z)),
             glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)))});
    }
    void Tap() {
        // Events are scheduled for frames still to come. At frame count 10 the press falls on
        // frame 11 and the release on 12, and run_until(12) steps until the count is 13, so both
        // have been handled on return. The point (270, 480) is the middle of the 540 x 960 screen.
        const int64_t f = pf::Time::frame_count() + 1;
        input.add(f, pf::PointerEvent::Kind::Down, {270, 480});
        input.add(f + 1, pf::PointerEvent::Kind::Up, {270, 480});
        run_until(f + 1);
    }
    static nlohmann::json Placed(const char* tmpl, const char* name, glm::vec3 at,
                                 nlohmann::json set = nullptr) {
        nlohmann::json o = {{"template", tmpl}, {"name", name}, {"position", {at.x, at.y, at.z}}};
        // Overrides fields of the template by component type and then field name, as in
        // {"Hostage": {"enemy": "Guard"}}. The key is left out when nothing is to be changed.
        if (!set.is_null()) o["set"] = set;
        return o;
    }
    // Looks at root objects only and skips those already marked for destruction, which can still
    // be in the list.
    int Count(const char* name) {
        int n = 0;
        for (pf::Object* o : world().roots())
            if (o && o->name() == name && !o->destroy_pending()) ++n;
        return n;
    }

    // Both are borrowed from the world and null until Level and EnterShootout set them.
    GameManager* gm = nullptr;
    FPSPlayer* player = nullptr;
};

TEST_F(HostageTest, TheRunnerRescuesEachHostageOnceAndLaterOnesFollowTheFirst) {
    Level({Placed("parts/hostage", "Hostage A", {0, 0, 3}),
           Placed("parts/hostage", "Hostage B", {0, 0, 6}),
           Placed("parts/gunman", "Guard", {4, 0, 12}),
           Placed("parts/hostage", "Held", {5, 0, 12}, {{"Hostage", {{"enemy", "Guard"}}}})});
    Hostage* a = world().find("Hostage A")->get_component<Hostage>();
    Hostage* b = world().find("Hostage B")->get_component<Hostage>();
    // Held names Guard as its enemy, which leaves A and B as the two that count.
    EXPECT_EQ(gm->TotalHostages(), 2);  // the guarded one does not count
    EXPECT_TRUE(world().find("Hostage A/Ring")->active_self());
    EXPECT_FALSE(world().find("Held/Ring")->active_self());

    // The path runs through both hostages on x = 0. Its 8 m take about 1.6 s at the runner's speed
    // of 5, well within the three seconds that follow.
    run_until(drag({{0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 8}}));
    engine->run_seconds(3);
    EXPECT_TRUE(a->Rescued);
    EXPECT_TRUE(b->Rescued);
    EXPECT_EQ(gm->RescuedHostages(), 2);  // each once, though the runner passed them both
    EXPECT_FALSE(world().find("Hostage A/Ring")->active_self());
    EXPECT_EQ(world().find("Hostage A/Bubble"), nullptr);  // destroyed on rescue
    // As a trigger, a follower no longer blocks the runner or the other hostages.
    EXPECT_TRUE(world().find("Hostage A")->get_component<pf::Collider>()->isTrigger);

    // A follows the runner, B follows A; both stop within their separation.
    engine->run_seconds(4);
    // The distances to the runner are taken on the floor plane, because his origin is at 0.9 m and
    // a hostage's is at 0.
    const glm::vec3 hero = runner->transform().position();
    const glm::vec3 pa = a->transform().position(), pb = b->transform().position();
    EXPECT_LE(glm::distance(glm::vec2(pa.x, pa.z), glm::vec2(hero.x, hero.z)), 1.3f);
    EXPECT_LE(glm::distance(pb, pa), 1.05f);
    // This tells following A from following the runner: B keeps its 1 m from A, so it ends up
    // farther from the runner than A's limit of 1.3 m.
    EXPECT_GT(glm::distance(glm::vec2(pb.x, pb.z), glm::vec2(hero.x, hero.z)), 1.3f);
}

TEST_F(HostageTest, TheBubbleShowsTheAuthoredNumberOfTimes) {
    Level();
    // Made after Level, since a hostage in the scene list would show its bubble during build's 30
    // frames and the count would not start fresh.
    Hostage* h = Make("parts/hostage", {3, 0, 8})->get_component<Hostage>();
    engine->run_seconds(0.1f);
    EXPECT_EQ(h->BubbleShows(), 1);
    EXPECT_TRUE(world().find("Hostage/Bubble")->active_self());
    // At 1.7 s in all, the three shows with their 0.5 s delays are over, and so is the last
    // hiding.
    engine->run_seconds(1.6f);
    EXPECT_EQ(h->BubbleShows(), 3);
    EXPECT_FALSE(world().find("Hostage/Bubble")->active_self());  // hidden after the third
}

TEST_F(HostageTest, AGuardedHostageFleesAtTheFirstHitAndIsRemoved) {
    Level({Placed("parts/gunman", "Guard", {0, 0, 6}), Placed("parts/gunman", "Other", {-3, 0, 7}),
           Placed("parts/hostage", "Held", {1, 0, 6}, {{"Hostage", {{"enemy", "Guard"}}}})});
    EnterShootout();
    Hostage* held = world().find("Held")->get_component<Hostage>();
    EXPECT_FALSE(held->Fleeing());
    LookAt({0, 0.9f, 6});  // the guard's body
    Tap();
    EXPECT_EQ(world().find("Guard")->get_component<ShootoutEnemy>()->HP, 2);
    // The hostage reacts to the guard's damage a little later, so it gets two frames before the
    // check.
    engine->run_frames(2);
    EXPECT_TRUE(held->Fleeing());
    const float x0 = held->transform().position().x;
    // At runningSpeed 3 the hostage covers about 1.5 m in this time, well over the 0.5 m asked
    // for.
    engine->run_seconds(0.5f);
    EXPECT_GT(held->transform().position().x, x0 + 0.5f);  // away from the guard, along +x
    // Together with the half second above this makes 1.2 s, past the destroyDelay of 1. The
    // hostage is then looked up by name, because held points to a destroyed object.
    engine->run_seconds(0.7f);
    EXPECT_EQ(world().find("Held"), nullptr);
}

TEST_F(HostageTest, AShotHostageOnlyBleeds) {
    Level({Placed("parts/gunman", "Gunman", {-3, 0, 8}),
           Placed("parts/hostage", "Hostage", {0, 0, 6})});
    EnterShootout();
    LookAt({0, 1.2f, 6});
    Tap();
    EXPECT_EQ(gm->ShotsFired, 1);
    // The shot counts as fired but not as hit, so hitting a hostage does not improve the score of
    // hits.
    EXPECT_EQ(gm->ShotsHit, 0);
    EXPECT_EQ(Count("Blood"), 1);
    EXPECT_FALSE(gm->Finished);
    EXPECT_NE(world().find("Hostage"), nullptr);
}

TEST_F(HostageTest, TheLastKillFliesTheFinalBulletWhichKillsOnArrival) {
    Level({Placed("parts/gunman", "Gunman", {0, 0, 6}),
           Placed("parts/hostage", "Hostage", {3, 0, 9})});
    EnterShootout();
    ShootoutEnemy* gunman = world().find("Gunman")->get_component<ShootoutEnemy>();
    LookAt({0, 1.9f, 6});  // the head
    Tap();
    // With a single gunman in the level a head shot is the last kill, so the tap must leave a
    // bullet in flight instead of a dead enemy.
    FinalBullet* bullet = world().find_object_of_type<FinalBullet>();
    ASSERT_NE(bullet, nullptr);
    EXPECT_TRUE(bullet->Flying());
    EXPECT_FALSE(gunman->IsDead);  // not yet: the bullet kills on arrival
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 0.25f);
    EXPECT_EQ(Tarsel::StateManager::currentState, Tarsel::State::Inventory);
    EXPECT_FALSE(player->cam->active_self());
    EXPECT_FALSE(player->CanShoot);
    // The riding camera looks along the flight with a level horizon, and falls back.
    pf::Transform& rig = bullet->object().child(0)->transform();
    const glm::vec3 flight = bullet->transform().up();
    EXPECT_GT(glm::dot(rig.forward(), flight), 0.999f);
    // A right axis without a vertical part means the camera has no roll.
    EXPECT_NEAR(rig.right().y, 0.0f, 1e-4f);
    const float rigY = rig.local_position().y;
    engine->run_frames(5);
    // The flight is along the bullet's local +y, so a falling y means the camera drops back behind
    // it.
    EXPECT_LT(rig.local_position().y, rigY);

    engine->run_seconds(2);
    EXPECT_TRUE(bullet->EnemyHit());
    EXPECT_TRUE(gunman->IsDead);
    EXPECT_TRUE(gm->LevelWon);
    EXPECT_FALSE(bullet->object().child(1)->active_self());  // the slug is hidden on the hit
    engine->run_seconds(1);
    EXPECT_TRUE(bullet->Done());
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 1.0f);
    // Every hostage cheers once the level is won.
    EXPECT_TRUE(world().find("Hostage")->get_component<Hostage>()->Cheering());
}

TEST_F(HostageTest, AWoundingShotOnTheLastEnemyIsAnOrdinaryShot) {
    Level({Placed("parts/gunman", "Gunman", {0, 0, 6})});
    EnterShootout();
    LookAt({0, 0.9f, 6});  // the body, 3 hit points
    Tap();
    // One enemy left is not enough for the final bullet; the shot must also kill, and this one
    // leaves 2 of 3 hit points.
    EXPECT_EQ(world().find_object_of_type<FinalBullet>(), nullptr);
    EXPECT_EQ(world().find("Gunman")->get_component<ShootoutEnemy>()->HP, 2);
}

TEST_F(HostageTest, ABarrelThrowsTheEnemiesInItsRadiusAndLeavesItsWreck) {
    // Distances from the barrel against its radius of 3: Above 2.5, Beside 2, Gunman about 1.4,
    // Far 6 and Last about 7.2. Last stays alive, so the gunman's death is not the last kill.
    Level({Placed("parts/barrel", "Barrel", {0, 0, 8}),
           {{"name", "Above"},
            {"position", {0, 2.5, 8}},
            {"components",
             {{{"type", "BlastRecorder"}}, {{"type", "SphereCollider"}, {"radius", 0.3}}}}},
           {{"name", "Beside"},
            {"position", {2, 0, 8}},
            {"components",
             {{{"type", "BlastRecorder"}}, {{"type", "SphereCollider"}, {"radius", 0.3}}}}},
           {{"name", "Far"},
            {"position", {-6, 0, 8}},
            {"components",
             {{{"type", "BlastRecorder"}}, {{"type", "SphereCollider"}, {"radius", 0.3}}}}},
           Placed("parts/gunman", "Gunman", {1, 0, 9}),
           Placed("parts/gunman", "Last", {-6, 0, 12})});
    EnterShootout();
    LookAt({0, 0.5f, 8});
    Tap();
    EXPECT_EQ(gm->ShotsHit, 1);
    // Returns a copy of the recorded list, looked up afresh by name at each call.
    auto blasts = [&](const char* n) {
        return world().find(n)->get_component<BlastRecorder>()->blasts;
    };
    ASSERT_EQ(blasts("Above").size(), 1u);
    // Right above the barrel there is no horizontal direction to throw along, so the force is the
    // vertical 6 alone.
    EXPECT_NEAR(blasts("Above")[0].x, 0, 1e-4f);
    EXPECT_NEAR(blasts("Above")[0].z, 0, 1e-4f);
    EXPECT_FLOAT_EQ(blasts("Above")[0].y, 6);
    ASSERT_EQ(blasts("Beside").size(), 1u);
    // The full 10 at 2 m of a 3 m radius shows that the force does not weaken with distance.
    EXPECT_NEAR(blasts("Beside")[0].x, 10, 1e-3f);  // all horizontal, away from the barrel
    EXPECT_FLOAT_EQ(blasts("Beside")[0].y, 6);
    EXPECT_TRUE(blasts("Far").empty());
    // A real enemy in range is thrown to its death (limbs and body count it once).
    EXPECT_TRUE(world().find("Gunman")->get_component<ShootoutEnemy>()->IsDead);
    EXPECT_FALSE(world().find("Last")->get_component<ShootoutEnemy>()->IsDead);
    // The barrel is gone from the world one frame later, not at once.
    engine->run_frames(1);
    EXPECT_EQ(world().find("Barrel"), nullptr);
    EXPECT_EQ(Count("Wreck"), 1);
}

TEST_F(HostageTest, AGuardKilledByABlastKeepsItsHostage) {
    // Guard is 1 m from the barrel and dies in the blast. Held is 5 m away, beyond the radius of
    // 3, so the blast does not reach it.
    Level({Placed("parts/barrel", "Barrel", {0, 0, 8}), Placed("parts/gunman", "Guard", {1, 0, 8}),
           Placed("parts/gunman", "Last", {-6, 0, 12}),
           Placed("parts/hostage", "Held", {5, 0, 8}, {{"Hostage", {{"enemy", "Guard"}}}})});
    EnterShootout();
    LookAt({0, 0.5f, 8});
    Tap();
    EXPECT_TRUE(world().find("Guard")->get_component<ShootoutEnemy>()->IsDead);
    // Twice the destroyDelay of 1, so a hostage that had fled would be gone by now.
    engine->run_seconds(2);
    ASSERT_NE(world().find("Held"), nullptr);
    EXPECT_FALSE(world().find("Held")->get_component<Hostage>()->Fleeing());
}

}  // namespace
