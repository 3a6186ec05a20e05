// A headless world with physics, a main camera with its controller looking down at a floor, and
// a runner at the origin, for the runner and camera tests.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "../platform/core/test_world_fixture.h"
#include "camera/camera_controller.h"
#include "framework/state_manager.h"
#include "platform/content/scene_loader.h"
#include "platform/graphics/camera_component.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics_system.h"
#include "platform/time/time.h"
#include "player/player.h"

class RunnerTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        files["parts/line.json"] = R"({"name": "Line", "components": [{"type": "LineRenderer"}]})";
        files["parts/bullet.json"] = R"({"name": "Bullet", "scale": 0.15, "components": [
            {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "isTrigger": true},
            {"type": "Bullet"}]})";
        physics = std::make_unique<pf::PhysicsSystem>();
        engine->add_system(physics.get());
        engine->set_input_source(&input);
        pf::Input::set_screen(540, 960, 160);
        Tarsel::StateManager::SetState(Tarsel::State::Game);
    }
    void TearDown() override {
        world().destroy_all(false);
        engine->remove_system(physics.get());
        physics.reset();
        EngineTest::TearDown();
    }

    // Builds the floor, the camera and the runner, plus `extra` root objects.
    void build(nlohmann::json extra = nlohmann::json::array(),
               nlohmann::json player = nlohmann::json::object()) {
        nlohmann::json hero = {{"type", "Player"},
                               {"lineRendererPrefab", "parts/line"},
                               {"lineCheckLM", 256},
                               {"enemyLM", 512},
                               {"attackRadius", 3},
                               {"distanceForNextRay", 0.1},
                               {"timeScaleDuringDraw", 0.25},
                               {"movementSpeed", 5},
                               {"tweenBackSpeed", 4},
                               {"bulletPrefab", "parts/bullet"},
                               {"bulletSpeed", 25},
                               {"bulletScatter", 0}};
        hero.update(player);
        nlohmann::json objects = {
            {{"name", "Ground"},
             {"layer", 8},
             {"position", {0, -0.5, 5}},
             {"scale", {30, 1, 40}},
             {"components", {{{"type", "BoxCollider"}}}}},
            {{"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"components",
              {{{"type", "Camera"}, {"fieldOfView", 60}}, {{"type", "CameraController"}}}}},
            {{"name", "Hero"},
             {"position", {0, 0.9, 0}},
             {"components",
              {{{"type", "Rigidbody"}, {"useGravity", false}, {"constraints", 116}},
               {{"type", "CapsuleCollider"}, {"radius", 0.35}, {"height", 1.8}},
               hero}}}};
        for (auto& o : extra) objects.push_back(o);
        pf::LoadContext ctx("test scene");
        ASSERT_TRUE(pf::load_scene_objects(world(), {{"objects", objects}}, ctx))
            << (ctx.errors().empty() ? std::string() : ctx.errors().front().text());
        engine->run_frames(30);  // the camera settles in its drawing view
        runner = world().find_object_of_type<Player>();
        cam = CameraController::instance;
        ASSERT_NE(runner, nullptr);
        ASSERT_NE(cam, nullptr);
    }

    // The screen point over the floor spot below `world_point`.
    glm::vec2 screen_of(glm::vec3 world_point) {
        world_point.y = 0;
        return glm::vec2(pf::Camera::main()->world_to_screen_point(world_point));
    }
    // A drag over the floor through the given world points, one pointer move a frame; the
    // release comes on the frame after the last move. Returns the frame of the release.
    int64_t drag(std::vector<glm::vec3> points, bool release = true) {
        int64_t f = pf::Time::frame_count() + 1;
        input.add(f++, pf::PointerEvent::Kind::Down, screen_of(runner->transform().position()));
        for (auto& p : points) input.add(f++, pf::PointerEvent::Kind::Move, screen_of(p));
        if (release)
            input.add(f, pf::PointerEvent::Kind::Up,
                      screen_of(points.empty() ? glm::vec3(0) : points.back()));
        return f;
    }
    void run_until(int64_t frame) {
        while (pf::Time::frame_count() <= frame) engine->step();
    }

    pf::ScriptedInput input;
    std::unique_ptr<pf::PhysicsSystem> physics;
    Player* runner = nullptr;
    CameraController* cam = nullptr;
};
