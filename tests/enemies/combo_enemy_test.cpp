// The combo enemies: whose kills add to the combo, their blanks and waiting for an execution,
// the final combo enemy's run to its point, and the authoring checks of combo levels.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "enemies/combo_enemy.h"
#include "enemies/final_combo_enemy.h"
#include "enemy_fixture.h"
#include "platform/content/validate.h"
#include "platform/core/transform.h"
#include "platform/graphics/particle_system.h"

namespace enemy_testing {
namespace {

class ComboEnemyTest : public EnemyTest {
protected:
    // A template with one behaviour of `type` and `fields`, made at `position`; the rifle's
    // muzzle flash is the child "Muzzle" and the checkpoint marker the child "Checkpoint".
    pf::Object* make(const std::string& type, const std::string& fields, glm::vec3 position) {
        const std::string name = "templates/t/combo" + std::to_string(++made_);
        files[name + ".json"] = R"({"name": ")" + type + R"(", "components": [
            {"type": ")" + type +
                                R"(", "fixedBloodParticles": "templates/t/blood",
             "ragdollPrefab": "templates/t/ragdoll", "sunglasses": "Sunglasses")" +
                                (type == "Enemy" ? "" : R"(, "gunMuzzleFlash": "Muzzle")") +
                                (fields.empty() ? "" : ", " + fields) + R"(},
            {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4}],
          "children": [{"name": "Sunglasses"}, {"name": "Muzzle", "components": [{"type": "ParticleSystem"}]},
                       {"name": "Checkpoint", "active": false}]})";
        pf::LoadContext ctx("test");
        auto t = pf::load_template(name, ctx);
        EXPECT_TRUE(t && ctx.ok()) << (ctx.errors().empty() ? "" : ctx.errors()[0].message);
        if (!t) return nullptr;
        pf::InstantiateOptions options;
        options.position = position;
        return pf::instantiate(world(), *t, options);
    }
    pf::Object* make_target(glm::vec3 at) {
        pf::Object* o = world().create_object("Target");
        o->transform().set_position(at);
        return o;
    }
};

// A combo enemy adds to the combo only in a combo level; a plain enemy never does.
TEST_F(ComboEnemyTest, OnlyComboEnemiesInComboLevelsAddToTheCombo) {
    struct Case {
        LevelType level;
        const char* type;
        int combo;
    };
    const Case cases[] = {{LevelType::COMBO, "ComboEnemy", 1},
                          {LevelType::EXECUTE, "ComboEnemy", 0},
                          {LevelType::BOSS, "ComboEnemy", 0},
                          {LevelType::COMBO, "Enemy", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " in level type " + std::to_string(int(c.level)));
        manager->LevelType = c.level;
        manager->ResetComboCounter();
        const int killsBefore = manager->EnemiesKilled;
        pf::Object* o = make(c.type, "", {0, 0, 5});
        ASSERT_NE(o, nullptr);
        engine->step();
        o->get_component<Enemy>()->TakeDamage({0, 0, 1}, Hittable::InstantKill);
        EXPECT_EQ(manager->CurrentCombo(), c.combo);
        EXPECT_EQ(manager->EnemiesKilled, killsBefore + 1);  // every kill is reported once
        engine->step();
    }
}

TEST_F(ComboEnemyTest, WaitsForTheExecutionThenAimsAndFiresBlanksAtItsRate) {
    pf::Object* o = make("ComboEnemy", R"("gunFireRate": 2, "WaitForExecution": true)", {0, 0, 5});
    auto* e = o->get_component<ComboEnemy>();
    pf::Object* target = make_target({5, 0, 5});
    engine->run_seconds(1.5f);
    EXPECT_EQ(e->BlanksFired(), 0);  // passive, and without a runner it has no target yet
    e->ExecutionStarted(*target);
    EXPECT_FALSE(e->WaitForExecution);
    EXPECT_EQ(e->Target(), target);
    engine->run_seconds(2.05f);
    EXPECT_EQ(e->BlanksFired(), 4);  // one every half second
    EXPECT_NEAR(o->transform().forward().x, 1.0f, 1e-3f);
    EXPECT_EQ(o->transform().position(), glm::vec3(0, 0, 5));  // blanks: nobody is hit
    target->set_active(false);  // a target that is away (the runner inside an execution)
    engine->run_seconds(1.0f);
    EXPECT_EQ(e->BlanksFired(), 4);
}

struct RunCase {
    const char* name;
    float speed;      // m/s
    float threshold;  // m
    glm::vec3 start;
    float seconds;  // of running before the check
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class FinalComboRunTest : public ComboEnemyTest, public ::testing::WithParamInterface<RunCase> {};

// Passive while hidden and on the way; at its point it shows the checkpoint and aims. A fast
// run in a long frame arrives instead of overshooting.
TEST_P(FinalComboRunTest, RunsToItsPointThenAims) {
    const RunCase& c = GetParam();
    pf::Object* point = make_target({0, 0, 10});
    point->set_name("Point");
    pf::Object* o = make("FinalComboEnemy",
                         R"("gunFireRate": 4, "movementSpeed": )" + std::to_string(c.speed) +
                             R"(, "waypointTreshold": )" + std::to_string(c.threshold) +
                             R"(, "checkpointFX": "Checkpoint")",
                         c.start);
    auto* f = o->get_component<FinalComboEnemy>();
    f->waypoint.reset(point);
    engine->step();
    EXPECT_TRUE(f->Passive());
    f->MoveToWaypoint();
    // One already on its point arrives at once.
    EXPECT_EQ(f->Running(), glm::distance(c.start, glm::vec3(0, 0, 10)) > c.threshold);
    engine->run_seconds(c.seconds);
    EXPECT_FALSE(f->Running());
    EXPECT_FALSE(f->Passive());
    EXPECT_TRUE(o->find("Checkpoint")->active_self());
    const glm::vec3 at = o->transform().position();
    EXPECT_LE(glm::distance(at, glm::vec3(0, 0, 10)), c.threshold + 1e-3f);
    EXPECT_NEAR(o->transform().forward().z, glm::sign(10 - c.start.z), 1e-3f);  // faced its way
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FinalComboRunTest,
    ::testing::Values(RunCase{"Walk", 4, 0.2f, {0, 0, 14}, 1.2f},
                      RunCase{"FasterThanAFramePerThreshold", 300, 0.05f, {0, 0, 2}, 0.2f},
                      RunCase{"StartsOnItsPoint", 4, 0.2f, {0, 0, 10.1f}, 0.05f}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(ComboEnemyTest, FinalEnemyWithoutAPointFightsWhereItStands) {
    pf::Object* o = make("FinalComboEnemy", "", {1, 0, 3});
    auto* f = o->get_component<FinalComboEnemy>();
    engine->step();
    f->MoveToWaypoint();
    engine->run_seconds(0.5f);
    EXPECT_FALSE(f->Running());
    EXPECT_FALSE(f->Passive());
    EXPECT_EQ(o->transform().position(), glm::vec3(1, 0, 3));
}

// A combo level without its final enemy, and a final enemy without its point, are authoring
// errors with the file and the JSON path; a complete combo level passes.
TEST_F(ComboEnemyTest, ComboLevelsNeedAFinalEnemyWithAPoint) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / "pathstrike_combo_check_test";
    fs::remove_all(root);
    fs::create_directories(root / "levels");
    auto level = [&](const char* file, const char* type, const std::string& children) {
        files[file] =
            R"({"name": "Level", "components": [{"type": "LevelSettings", "LevelType": ")" +
            std::string(type) + R"("}], "children": [)" + children + "]}";
        std::ofstream(root / file) << files[file];
    };
    const std::string combo = R"({"name": "Enemy", "template": "templates/t/c"})";
    files["templates/t/c.json"] = R"({"name": "C", "components": [{"type": "ComboEnemy",
        "fixedBloodParticles": "templates/t/blood", "ragdollPrefab": "templates/t/ragdoll",
        "sunglasses": "Glasses"}], "children": [{"name": "Glasses"}]})";
    const std::string finalEnemy = R"({"name": "Final", "components": [{"type": "FinalComboEnemy",
        "fixedBloodParticles": "templates/t/blood", "ragdollPrefab": "templates/t/ragdoll",
        "sunglasses": "Final/Glasses")";
    const std::string finalChildren = R"(}], "children": [{"name": "Glasses"}]})";
    level("levels/no_final.json", "COMBO", combo);
    level("levels/no_point.json", "COMBO", combo + ", " + finalEnemy + finalChildren);
    level("levels/good.json", "COMBO",
          combo + R"(, {"name": "Point"}, )" + finalEnemy + R"(, "waypoint": "Point")" +
              finalChildren);
    level("levels/plain.json", "EXECUTE", combo);
    const auto errors = pf::validate_content(root.string());
    fs::remove_all(root);
    std::vector<std::string> texts;
    for (const auto& e : errors) texts.push_back(e.text());
    ASSERT_EQ(texts.size(), 2u) << ::testing::PrintToString(texts);
    std::sort(texts.begin(), texts.end());
    EXPECT_NE(texts[0].find("levels/no_final.json: /: the COMBO level"), std::string::npos)
        << texts[0];
    EXPECT_NE(texts[0].find("no FinalComboEnemy"), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("levels/no_point.json: /children/1: the final combo enemy"),
              std::string::npos)
        << texts[1];
    EXPECT_NE(texts[1].find("needs its waypoint"), std::string::npos) << texts[1];
}

}  // namespace
}  // namespace enemy_testing
