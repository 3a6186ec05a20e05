// The first-person gun through the pointer: a shot leaves on lifting the finger (or while it is
// held, for automatic weapons), a head hit kills, a body hit wounds, an empty magazine reloads
// and refills (bursts and magazines as each kind of gun authors them), the shootout timer's end
// drops the player into its ragdoll with a slow motion that fails the level, and the shootout
// trigger hands the runner over to a first-person player, plus one per kind of power-up held;
// with a villain in the scene the choice screen holds the arms while the view closes in.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/fps_camera.h"
#include "enemies/shootout_enemy.h"
#include "flow/game_manager.h"
#include "flow/power_up_counts.h"
#include "level_objects/shootout_trigger.h"
#include "platform/animation/animator.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_filter.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "player/fps_player.h"
#include "player/fps_player_ragdoll.h"
#include "player/shootout_choices.h"
#include "runner_fixture.h"

namespace {

const char* kFpsPlayer = R"({"name": "FPS", "components": [
    {"type": "FPSPlayer", "cam": "Arms/Camera", "arms": "Arms", "rotationSpeed": 1,
     "introDelay": 0, "gunFireRate": 4, "magazineSize": 3, "wallLM": ["Obstacle"],
     "ragdollPrefab": "parts/fps_ragdoll", "minRotY": -30, "maxRotY": 30}],
  "children": [{"name": "Arms", "position": [0, 0.25, 0], "children": [
    {"name": "Camera", "components": [{"type": "Camera"}, {"type": "FPSCamera"}, {"type": "CameraShaker"}]}]}]})";

const char* kRagdoll = R"({"name": "FPS Ragdoll", "components": [
    {"type": "FPSPlayerRagdoll", "slowMoTimeScale": 0.25, "slowMoDuration": 0.5, "cam": "Camera"}],
  "children": [{"name": "Camera"}]})";

const char* kGunman = R"({"name": "Gunman", "components": [
    {"type": "ShootoutEnemy", "maxHP": 3, "maxAnimDelay": 0},
    {"type": "CapsuleCollider", "center": [0, 0.8, 0], "radius": 0.35, "height": 1.6}],
  "children": [{"name": "Head", "position": [0, 1.9, 0], "components": [
    {"type": "SphereCollider", "radius": 0.18}, {"type": "EnemyHead", "enemy": "."}]}]})";

const nlohmann::json kManager =
    nlohmann::json::parse(R"([{"name": "Game Manager", "components": [{"type": "GameManager"}]}])");

class FPSPlayerTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        files["parts/fps.json"] = kFpsPlayer;
        files["parts/fps_ragdoll.json"] = kRagdoll;
        files["parts/gunman.json"] = kGunman;
    }
    // The level, a game manager, a gunman 6 m ahead and a first-person player at (0, 1.5, 0),
    // handed over without the camera's switch.
    void Enter(float timer = 30, const std::string& playerFields = "",
               const std::function<void()>& afterBuild = {}) {
        build(kManager);
        if (afterBuild) afterBuild();
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        Tarsel::StateManager::SetState(Tarsel::State::Game);  // the manager starts at the map
        gunman = Make("parts/gunman", {0, 0, 6})->get_component<ShootoutEnemy>();
        std::string t = kFpsPlayer;
        if (!playerFields.empty())
            t.replace(t.find("\"magazineSize\": 3"), std::string("\"magazineSize\": 3").size(),
                      playerFields);
        files["parts/fps.json"] = t;
        pf::Object* fps = Make("parts/fps", {0, 1.5f, 0});
        player = fps->get_component<FPSPlayer>();
        gm->SetTutorialState(false);
        gm->SwitchToFPSPlayer({pf::Ref<pf::Object>(fps)}, timer, false, 0, {}, {}, {}, {}, 1);
        engine->run_frames(3);
        ASSERT_TRUE(player->Initialized());
    }
    pf::Object* Make(const std::string& name, glm::vec3 at) {
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        EXPECT_TRUE(t && ctx.ok()) << (ctx.errors().empty() ? "" : ctx.errors()[0].message);
        pf::InstantiateOptions options;
        options.position = at;
        return pf::instantiate(world(), *t, options);
    }
    // Looks from the eye at `at` (the controller's yaw and pitch).
    void LookAt(glm::vec3 at) {
        const glm::vec3 d = at - player->EyePosition();
        player->SetStartingRotation(
            {glm::degrees(std::atan2(d.x, d.z)),
             glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)))});
    }
    // Finger down on one frame, up on the next; the frame after the release is run too.
    void Tap() {
        const int64_t f = pf::Time::frame_count() + 1;
        input.add(f, pf::PointerEvent::Kind::Down, {270, 480});
        input.add(f + 1, pf::PointerEvent::Kind::Up, {270, 480});
        run_until(f + 1);
    }

    GameManager* gm = nullptr;
    ShootoutEnemy* gunman = nullptr;
    FPSPlayer* player = nullptr;
};

TEST_F(FPSPlayerTest, ABodyShotWoundsAndAHeadShotKills) {
    Enter();
    LookAt({0, 0.9f, 6});
    Tap();
    EXPECT_EQ(gm->ShotsFired, 1);
    EXPECT_EQ(gm->ShotsHit, 1);
    EXPECT_EQ(gunman->HP, 2);
    EXPECT_FALSE(gunman->IsDead);
    EXPECT_TRUE(gm->EnemiesAlerted);  // the first touch woke the shootout
    EXPECT_EQ(player->Ammo(), 2);

    engine->run_seconds(0.5f);
    LookAt({0, 1.9f, 6});
    Tap();
    EXPECT_TRUE(gunman->IsDead);
    EXPECT_EQ(gm->Headshots, 1);
    EXPECT_EQ(gm->EnemiesKilled, 1);
    EXPECT_TRUE(gm->Finished);  // the only shootout enemy: the level is won
    EXPECT_TRUE(gm->LevelWon);
}

TEST_F(FPSPlayerTest, HoldingOnlyAimsAndTheShotLeavesOnRelease) {
    Enter();
    LookAt({3, 1.5f, 6});  // at nothing
    const int64_t f = pf::Time::frame_count() + 1;
    input.add(f, pf::PointerEvent::Kind::Down, {270, 480});
    for (int i = 1; i <= 30; ++i) input.add(f + i, pf::PointerEvent::Kind::Move, {270.0f + i, 480});
    input.add(f + 31, pf::PointerEvent::Kind::Up, {300, 480});
    run_until(f + 29);  // the frame of the last move
    EXPECT_EQ(gm->ShotsFired, 0);
    EXPECT_GT(player->Yaw(), glm::degrees(std::atan2(3.0f, 6.0f)));  // dragging right turned it
    run_until(f + 30);
    EXPECT_EQ(gm->ShotsFired, 1);
    EXPECT_EQ(gm->ShotsHit, 0);
}

TEST_F(FPSPlayerTest, AutomaticFireShootsEveryFireDelayWhileHeld) {
    Enter(30, R"("enableAutoFire": true, "magazineSize": 20)");

    LookAt({3, 1.5f, 6});
    const int64_t f = pf::Time::frame_count() + 1;
    input.add(f, pf::PointerEvent::Kind::Down, {270, 480});
    run_until(f);
    engine->run_seconds(1.0f);  // 4 shots a second; the first at once
    EXPECT_GE(gm->ShotsFired, 4);
    EXPECT_LE(gm->ShotsFired, 5);
}

TEST_F(FPSPlayerTest, AnEmptyMagazineReloadsAndRefills) {
    Enter();
    LookAt({3, 1.5f, 6});
    for (int i = 0; i < 3; ++i) {
        Tap();
        engine->run_seconds(0.3f);
    }
    EXPECT_EQ(player->Ammo(), 0);
    EXPECT_TRUE(player->IsReloading());
    EXPECT_FALSE(player->CanShoot);
    Tap();  // a shot while reloading does nothing
    EXPECT_EQ(gm->ShotsFired, 3);
    engine->run_seconds(1.2f);  // no reload clip: it lasts a second
    EXPECT_FALSE(player->IsReloading());
    EXPECT_TRUE(player->CanShoot);
    EXPECT_EQ(player->Ammo(), 3);
    Tap();  // the first shot after the reload leaves at once
    EXPECT_EQ(gm->ShotsFired, 4);
}

TEST_F(FPSPlayerTest, TheTimersEndDropsThePlayerIntoASlowMotionThatFails) {
    Enter(0.5f);
    LookAt({3, 1.5f, 6});
    Tap();  // wakes the shootout and starts the timer; the shot goes wide
    int64_t guard = 0;
    while (!world().find_object_of_type<FPSPlayerRagdoll>() && ++guard < 120) engine->step();
    ASSERT_NE(world().find_object_of_type<FPSPlayerRagdoll>(), nullptr);
    EXPECT_FALSE(player->object().active_self());
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 0.25f);
    EXPECT_FALSE(gm->Finished);
    engine->run_frames(40);  // more than half a real second
    EXPECT_FLOAT_EQ(pf::Time::time_scale(), 1.0f);
    EXPECT_TRUE(gm->Finished);
    EXPECT_FALSE(gm->LevelWon);
}

TEST_F(FPSPlayerTest, TheShootoutTriggerHandsTheRunnerOver) {
    files["parts/trigger.json"] =
        R"({"name": "Shootout Trigger", "position": [0, 0.5, 3], "components": [
        {"type": "BoxCollider", "size": [6, 1, 1], "isTrigger": true},
        {"type": "ShootoutTrigger", "FPSPlayerPrefabs": ["parts/fps"], "shootoutTimer": 25,
         "startingRotation": [10, -5]}],
      "children": [{"name": "Marker"}]})";
    build(kManager);
    gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    Tarsel::StateManager::SetState(Tarsel::State::Game);
    pf::Object* trigger = Make("parts/trigger", {0, 0.5f, 3});
    auto* t = trigger->get_component<ShootoutTrigger>();
    t->Activate();
    run_until(drag({{0, 0, 1.5f}, {0, 0, 3}, {0, 0, 4.5f}, {0, 0, 6}}));
    int guard = 0;
    while (!t->Fired() && ++guard < 300) engine->step();
    ASSERT_TRUE(t->Fired());
    FPSPlayer* made = world().find_object_of_type<FPSPlayer>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().position(), glm::vec3(0, 1.5f, 3));
    EXPECT_FLOAT_EQ(made->Yaw(), 10);
    EXPECT_FLOAT_EQ(made->Pitch(), -5);
    EXPECT_FLOAT_EQ(gm->ShootoutTimer, 25);
    EXPECT_FLOAT_EQ(gm->ShootoutTime, 25);
    EXPECT_LT(runner->transform().position().y, -900);  // out of the way
    EXPECT_FALSE(cam->object().active_self());          // the first-person camera sees now
    EXPECT_FALSE(trigger->get_component<pf::Collider>()->enabled());  // it fires once
    EXPECT_FALSE(trigger->child(0)->active_self());
}

// With an entrance animation the runner is placed for it, the camera tweens towards the
// first-person camera, and at the tween's end the player is activated by the game manager.
TEST_F(FPSPlayerTest, AnEntranceAnimationHandsOverAtTheCamerasTweenEnd) {
    files["parts/trigger.json"] = R"({"name": "Shootout Trigger", "components": [
        {"type": "BoxCollider", "size": [6, 1, 1], "isTrigger": true},
        {"type": "ShootoutTrigger", "FPSPlayerPrefabs": ["parts/fps"], "shootoutTimer": 20,
         "animationName": "Kick", "playerPosBeforeAnim": "Stand Here", "shootoutDelay": 0.2,
         "shootoutTweenSpeed": 4}],
      "children": [{"name": "Marker"}, {"name": "Stand Here", "position": [1, 0.4, 0]}]})";
    build(kManager);
    gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    Tarsel::StateManager::SetState(Tarsel::State::Game);
    pf::Object* trigger = Make("parts/trigger", {0, 0.5f, 3});
    auto* t = trigger->get_component<ShootoutTrigger>();
    t->Activate();
    run_until(drag({{0, 0, 1.5f}, {0, 0, 3}, {0, 0, 4.5f}}));
    int guard = 0;
    while (!t->Fired() && ++guard < 300) engine->step();
    ASSERT_TRUE(t->Fired());
    EXPECT_NEAR(runner->transform().position().x, 1, 1e-4);  // placed for the entrance
    FPSPlayer* made = world().find_object_of_type<FPSPlayer>(true);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->object().active_self());  // waits for the camera
    EXPECT_TRUE(cam->object().active_self());
    engine->run_seconds(1.0f);
    EXPECT_TRUE(made->object().active_self());
    EXPECT_FALSE(cam->object().active_self());
    EXPECT_FLOAT_EQ(gm->ShootoutTimer, 20);
}

// Bursts and magazines as each kind of gun is authored: one lift fires a whole burst (cut short
// by an empty magazine), the magazine empties after its rounds whatever the burst, the reload
// refills it and the first lift after it fires again.
struct GunCase {
    const char* name;
    const char* fields;  // in place of the fixture's "magazineSize": 3
    int magazine;
    int perLift;   // shots one lift fires with a full magazine
    int lifts;     // lifts that empty the magazine
    int lastLift;  // shots of the lift that empties it
};

class GunCountsTest : public FPSPlayerTest, public ::testing::WithParamInterface<GunCase> {};

TEST_P(GunCountsTest, BurstAndReloadCounts) {
    const GunCase& c = GetParam();
    Enter(60, c.fields);
    EXPECT_EQ(player->AmmoCapacity(), c.magazine);
    EXPECT_EQ(player->Ammo(), c.magazine);
    LookAt({3, 1.5f, 6});  // at nothing: no kill ends the shootout
    int fired = 0;
    for (int lift = 1; lift <= c.lifts; ++lift) {
        SCOPED_TRACE(lift);
        ASSERT_FALSE(player->IsReloading());
        Tap();
        engine->run_seconds(1.0f);  // longer than any burst and its pause
        const int expected = lift < c.lifts ? c.perLift : c.lastLift;
        EXPECT_EQ(gm->ShotsFired - fired, expected);
        fired = gm->ShotsFired;
    }
    EXPECT_EQ(fired, c.magazine);
    EXPECT_EQ(player->Ammo(), 0);
    // The reload (a second without its clip) began with the last round, up to 0.75 s into the
    // last lift's burst.
    engine->run_seconds(1.0f);
    EXPECT_FALSE(player->IsReloading());
    EXPECT_EQ(player->Ammo(), c.magazine);
    Tap();
    engine->run_seconds(1.0f);
    EXPECT_EQ(gm->ShotsFired - fired, std::min(c.perLift, c.magazine));
}

INSTANTIATE_TEST_SUITE_P(
    Guns, GunCountsTest,
    ::testing::Values(GunCase{"Pistol", R"("weaponType": "PISTOL", "magazineSize": 6)", 6, 1, 6, 1},
                      GunCase{"BurstRifle",
                              R"("weaponType": "ASSAULT_RIFLE", "magazineSize": 9, "useBurst": true,
                   "burstCount": 3, "burstDelay": 0.3)",
                              9, 3, 3, 3},
                      GunCase{"BurstCutShortByTheMagazine",
                              R"("weaponType": "SMG", "magazineSize": 5, "useBurst": true,
                   "burstCount": 4, "burstDelay": 0.2)",
                              5, 4, 2, 1},
                      GunCase{"Shotgun", R"("weaponType": "SHOTGUN", "magazineSize": 2)", 2, 1, 2,
                              1}),
    [](const ::testing::TestParamInfo<GunCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Stands in for the power-up manager: the counts a test gives it.
class HeldPowerUps : public pf::Behaviour, public PowerUpCounts {
public:
    std::map<PowerUpType, int> counts;
    int GetPowerUpCount(PowerUpType type) const override {
        const auto it = counts.find(type);
        return it == counts.end() ? 0 : it->second;
    }
};

struct PowerUpCase {
    const char* name;
    bool manager;  // a power-up manager in the scene
    int rocket, flame, lightning;
    bool flameTemplate;
    std::vector<std::string> handedOver;  // the players' names, in the list's order
};

class PowerUpPlayersTest : public FPSPlayerTest,
                           public ::testing::WithParamInterface<PowerUpCase> {};

// The players handed over follow the gun's in the order rocket, flame, lightning, each made as
// the gun's is; a kind held without its template is left out with a warning.
TEST_P(PowerUpPlayersTest, OnePlayerPerKindHeldAfterTheGunsPlayer) {
    const PowerUpCase& c = GetParam();
    for (const char* kind : {"Rocket", "Flame", "Lightning"}) {
        std::string t = kFpsPlayer;
        t.replace(t.find("\"FPS\""), 5, std::string("\"") + kind + "\"");
        files[std::string("parts/") + kind + ".json"] = t;
    }
    files["parts/trigger.json"] = std::string(R"({"name": "Shootout Trigger", "components": [
        {"type": "BoxCollider", "size": [6, 1, 1], "isTrigger": true},
        {"type": "ShootoutTrigger", "FPSPlayerPrefabs": ["parts/fps"], "animationName": "Kick",
         "playerPosBeforeAnim": "Stand Here", "shootoutDelay": 5, "startingRotation": [10, -5],
         "rocketFPSPlayer": "parts/Rocket", "lightningFPSPlayer": "parts/Lightning")") +
                                  (c.flameTemplate ? R"(, "flameFPSPlayer": "parts/Flame")" : "") +
                                  R"(}],
      "children": [{"name": "Marker"}, {"name": "Stand Here"}]})";
    build(kManager);
    gm = GameManager::instance;
    Tarsel::StateManager::SetState(Tarsel::State::Game);
    if (c.manager) {
        auto* held = world().create_object("Power Ups")->add_component<HeldPowerUps>();
        held->counts = {{PowerUpType::ROCKET, c.rocket},
                        {PowerUpType::FLAME, c.flame},
                        {PowerUpType::LIGHTNING, c.lightning},
                        {PowerUpType::CASH, 4}};
    }
    auto* t = Make("parts/trigger", {0, 0.5f, 3})->get_component<ShootoutTrigger>();
    t->Activate();
    pf::LogCapture log;
    t->OnTriggerEnter(*runner->get_component<pf::Collider>());
    ASSERT_TRUE(t->Fired());
    EXPECT_EQ(log.contains("no flameFPSPlayer"), c.flame > 0 && !c.flameTemplate);

    const auto made = world().find_objects_of_type<FPSPlayer>(true);
    ASSERT_EQ(made.size(), c.handedOver.size());
    for (FPSPlayer* p : made) {
        SCOPED_TRACE(p->object().name());
        EXPECT_EQ(p->transform().position(), glm::vec3(0, 1.5f, 3));
        EXPECT_FLOAT_EQ(p->Yaw(), 10);
        EXPECT_FLOAT_EQ(p->Pitch(), -5);
        EXPECT_FALSE(p->object().active_self()) << "each waits for its turn";
    }
    // The game manager takes them from the end of the list, one per change.
    std::vector<std::string> order;
    for (size_t i = 0; i < c.handedOver.size(); ++i) {
        gm->ChangeFPSPlayer(glm::vec2(0));
        engine->step();
        for (FPSPlayer* p : world().find_objects_of_type<FPSPlayer>())
            order.insert(order.begin(), p->object().name());
    }
    EXPECT_EQ(order, c.handedOver);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PowerUpPlayersTest,
    ::testing::Values(
        PowerUpCase{"RocketAndLightning", true, 2, 0, 1, true, {"FPS", "Rocket", "Lightning"}},
        PowerUpCase{"AllThree", true, 1, 1, 1, true, {"FPS", "Rocket", "Flame", "Lightning"}},
        PowerUpCase{"FlameWithoutItsTemplate", true, 1, 1, 0, false, {"FPS", "Rocket"}},
        PowerUpCase{"NoPowerUpManager", false, 0, 0, 0, true, {"FPS"}}),
    [](const ::testing::TestParamInfo<PowerUpCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A villain with its speech bubble, the choice screen, and a first-person player with arms.
const char* kVillain = R"({"name": "Villain", "components": [
    {"type": "ShootoutEnemyVillain", "maxHP": 3, "maxAnimDelay": 0, "textBubble": "Bubble"}],
  "children": [{"name": "Bubble", "active": false}]})";
const char* kChoices = R"({"name": "Choices", "components": [
    {"type": "ShootoutChoices", "incorrectChoice": "Wrong"}],
  "children": [{"name": "Wrong", "components": [{"type": "Button"}]},
               {"name": "Right", "components": [{"type": "Button"}]}]})";
const char* kArmsClip = R"({"name": "arms_idle", "length": 1, "loop": true, "tracks": []})";
const char* kArmsController = R"({"name": "arms", "parameters": [], "layers": [
    {"name": "Base", "default_state": "Idle", "states": [{"name": "Idle", "clip": "arms_idle"}]}]})";

// The wrong choice makes the villain answer and greys that button; the right one draws the gun
// and returns to play. Meanwhile the view narrows to the choice view, waits there while the
// arms are held, and widens back to where it started once they move.
TEST_F(FPSPlayerTest, TheChoiceScreenHoldsTheArmsWhileTheViewClosesIn) {
    files["parts/villain.json"] = kVillain;
    files["parts/choices.json"] = kChoices;
    files["animation/arms_idle.json"] = kArmsClip;
    files["animation/arms.json"] = kArmsController;
    std::string fps = kFpsPlayer;
    const std::string end = R"("maxRotY": 30})";
    fps.replace(fps.find(end), end.size(),
                R"("maxRotY": 30, "choiceCamFOV": 30, "FOVTweenSpeed": 2},
                   {"type": "Animator", "controller": "animation/arms"})");
    files["parts/fps.json"] = fps;
    build(kManager);
    gm = GameManager::instance;
    Tarsel::StateManager::SetState(Tarsel::State::Game);
    pf::Object* villain = Make("parts/villain", {0, 0, 6});
    auto* choices = Make("parts/choices", {})->get_component<ShootoutChoices>();
    pf::Object* o = Make("parts/fps", {0, 1.5f, 0});
    player = o->get_component<FPSPlayer>();
    auto* arms = o->get_component<pf::Animator>();
    auto* view = o->get_component_in_children<FPSCamera>();
    ASSERT_TRUE(choices && player && arms && view);
    const float start = view->FOV;
    ASSERT_GT(start, 30);
    gm->SwitchToFPSPlayer({pf::Ref<pf::Object>(o)}, 30, false, 0, {}, {}, {}, {}, 1);

    std::vector<float> closing;
    for (int i = 0; i < 40; ++i) {  // 0.5 s of closing in at 2 per second, and a little more
        engine->step();
        closing.push_back(view->FOV);
    }
    EXPECT_EQ(Tarsel::StateManager::currentState, Tarsel::State::ShootoutChoice);
    EXPECT_EQ(arms->speed, 0);
    EXPECT_FALSE(player->Initialized()) << "nothing fires while the choice is open";
    EXPECT_TRUE(std::is_sorted(closing.rbegin(), closing.rend()));
    EXPECT_LT(closing.front(), start);
    EXPECT_FLOAT_EQ(closing.back(), 30);

    choices->TriggerEnemyText();
    EXPECT_TRUE(villain->find("Bubble")->active_self());
    EXPECT_FALSE(choices->incorrectChoice->interactable);
    engine->run_seconds(1.0f);
    EXPECT_EQ(Tarsel::StateManager::currentState, Tarsel::State::ShootoutChoice);
    EXPECT_FLOAT_EQ(view->FOV, 30) << "held at the choice view while the arms wait";

    choices->UnholsterWeapon();
    EXPECT_EQ(Tarsel::StateManager::currentState, Tarsel::State::Game);
    EXPECT_EQ(arms->speed, 1);
    engine->step();
    EXPECT_TRUE(player->Initialized());
    EXPECT_GT(view->FOV, 30);
    engine->run_seconds(1.0f);
    EXPECT_FLOAT_EQ(view->FOV, start);
}

// Each cash power-up held makes one body shot a money shot: the first shots drop money, the
// ones after do not.
TEST_F(FPSPlayerTest, CashPowerUpsMakeTheFirstShotsMoneyShots) {
    files["parts/cash.json"] = R"({"name": "Cash", "components": [{"type": "MeshFilter"}]})";
    std::string g = kGunman;
    g.replace(g.find("\"maxHP\": 3"), 10, "\"maxHP\": 9, \"moneyPrefab\": \"parts/cash\"");
    files["parts/gunman.json"] = g;
    Enter(30, "\"magazineSize\": 6", [&] {
        world().create_object("Power Ups")->add_component<HeldPowerUps>()->counts = {
            {PowerUpType::CASH, 2}, {PowerUpType::ROCKET, 5}};
    });
    auto dropped = [&] {
        size_t n = 0;
        for (pf::MeshFilter* m : world().find_objects_of_type<pf::MeshFilter>())
            n += m->object().name() == "Cash";
        return n;
    };
    std::vector<size_t> after;
    for (int shot = 0; shot < 4; ++shot) {
        LookAt({0, 0.9f, 6});
        Tap();
        after.push_back(dropped());
        engine->run_seconds(0.5f);
    }
    EXPECT_EQ(after, (std::vector<size_t>{1, 2, 2, 2}));
    EXPECT_EQ(gunman->HP, 5);
}

}  // namespace
