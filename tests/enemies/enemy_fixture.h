// A headless world with physics, small enemy templates and a kill counter for enemy tests.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "enemies/enemy.h"
#include "flow/game_manager.h"
#include "platform/content/scene_loader.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"

namespace enemy_testing {

// Health bar template, served as templates/t/bar. make_enemy doesn't name it itself, so an enemy
// gets a bar only when its extra fields set healthBarPrefab to that path.
inline const char* kBar =
    R"({"name": "Health Bar", "components": [{"type": "HealthBillboardManager"}],
  "children": [
    {"name": "HUD", "components": [{"type": "Image", "color": "#FFFFFFFF"}]},
    {"name": "Bar BG", "components": [{"type": "Image", "color": "#202020FF"}]},
    {"name": "Bar", "components": [{"type": "Image", "color": "#E02020FF"}]}]})";

// The tests lean on details here: forces 4 and 10 are the ends of the launch speed range, Blood
// starts inactive so that switching it on can be seen, and the body mesh is a box while the
// enemy's is a capsule, which shows whether the mesh was handed over.
inline const char* kRagdoll = R"({"name": "Ragdoll", "components": [
    {"type": "EnemyRagdoll", "minForce": 4, "maxForce": 10, "forcePoint": "Hips", "bloodParticles": "Blood",
     "sunglasses": "Hips/Head/Sunglasses", "whiteMat": "materials/white"}],
  "children": [
    {"name": "Blood", "active": false},
    {"name": "Hips", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody", "mass": 3}, {"type": "CustomGravity"}, {"type": "RagdollPart"},
        {"type": "BoxCollider", "size": [0.5, 0.8, 0.3]}],
     "children": [
        {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "box"}]},
        {"name": "Head", "position": [0, 0.6, 0], "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "RagdollPart"}],
         "children": [{"name": "Sunglasses"}]}]}]})";

class EnemyTest : public pf::testing::EngineTest {
protected:
    // The reader looks a path up in the files map at each call, so entries added after it is
    // installed, here or in a test body, are still found.
    void SetUp() override {
        EngineTest::SetUp();
        // Fixture files first, then the game's own data folder (shaders, real templates).
        pf::set_content_reader(
            [this](const std::string& path, std::string& error) -> std::optional<std::string> {
                // An entry in the map hides a data file of the same path. A test can therefore
                // replace a template by assigning to the map before it calls make_enemy.
                if (auto it = files.find(path); it != files.end()) return it->second;
                // The path is relative to the working directory, so the tests must run from the
                // folder that holds data.
                std::ifstream in("data/" + path, std::ios::binary);
                if (!in) {
                    error = "no file \"" + path + "\"";
                    return std::nullopt;
                }
                return std::string(std::istreambuf_iterator<char>(in), {});
            });
        physics = std::make_unique<pf::PhysicsSystem>();
        // The engine gets a raw pointer; the fixture keeps ownership.
        engine->add_system(physics.get());
        files["materials/white.json"] = R"({"shader": "lit", "color": "#FFFFFF"})";
        files["materials/red.json"] = R"({"shader": "lit", "color": "#FF0000"})";
        files["templates/t/blood.json"] =
            R"({"name": "Blood", "components": [{"type": "BloodMarker"}]})";
        // A tweenSpeed of 2 gives the half-second hop that the money test counts in frames.
        files["templates/t/money.json"] =
            R"({"name": "Money", "components": [{"type": "DroppedItem", "tweenSpeed": 2}]})";
        files["templates/t/bar.json"] = kBar;
        files["templates/t/ragdoll.json"] = kRagdoll;
        // The kill counter: a game manager with nothing else of the main scene around it.
        pf::Object* holder = world().create_object("Game Manager");
        manager = holder->add_component<GameManager>();
    }
    // Objects go while physics is still attached, and the system leaves the engine before it is
    // freed, so the engine is not left with a dangling pointer.
    void TearDown() override {
        world().destroy_all(false);
        engine->remove_system(physics.get());
        physics.reset();
        EngineTest::TearDown();
    }

    // An enemy with the test templates; `extra` adds fields to its Enemy entry.
    Enemy* make_enemy(const std::string& extra = "", glm::vec3 position = {0, 0, 0}) {
        // A new number per call gives each enemy a template of its own, so different extra fields
        // never share a path. The first is templates/t/enemy1; the map key also carries the .json
        // ending.
        const std::string name = "templates/t/enemy" + std::to_string(++made_);
        // Extra fields come after the defaults in the same JSON object. Tests rely on the later
        // duplicate winning: with an extra maxHP of 5 the entry holds 3, then 5, and the enemy
        // starts with 5.
        files[name + ".json"] = R"({"name": "Enemy", "components": [
            {"type": "Enemy", "maxHP": 3, "fixedBloodParticles": "templates/t/blood",
             "ragdollPrefab": "templates/t/ragdoll", "moneyPrefab": "templates/t/money",
             "sunglasses": "Model/Sunglasses", "alertIcon": "Alert")" +
                                std::string(extra.empty() ? "" : ", ") + extra + R"(},
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4}],
          "children": [
            {"name": "Alert", "active": false},
            {"name": "Model", "children": [
                {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "mesh": "capsule", "materials": ["materials/red"]}]},
                {"name": "Sunglasses"}]}]})";
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        // EXPECT and a null return are used because ASSERT needs a function that returns void.
        // Callers have to expect null.
        EXPECT_TRUE(t && ctx.ok()) << (ctx.errors().empty() ? "" : ctx.errors()[0].message);
        if (!t) return nullptr;
        pf::InstantiateOptions options;
        options.position = position;
        pf::Object* o = pf::instantiate(world(), *t, options);
        // The enemy has not had its first frame yet. Tests step the engine once before they read
        // its hit points or hit it.
        return o ? o->get_component<Enemy>() : nullptr;
    }

    template <class T>
    int count() const {
        // The cast to int lets EXPECT_EQ compare with plain int literals without mixing signed and
        // unsigned.
        return int(engine->world().find_objects_of_type<T>(true).size());
    }

    std::unique_ptr<pf::PhysicsSystem> physics;
    // Owned by the world, so it is valid only until TearDown destroys the objects.
    GameManager* manager = nullptr;
    int made_ = 0;
};

}  // namespace enemy_testing
