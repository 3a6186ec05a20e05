/*
 * Writes small level catalogues into the fixture's in-memory files and checks which level is
 * chosen from the stored progress counters. A helper builds and loads a catalogue, and a second
 * one restarts the engine, stores two counters and returns the name of the chosen level. The last
 * test goes through a whole scene instead, where a spawner picks the level from the stored mission
 * number and the game manager learns of it one step later.
 */
#include <string>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "flow/game_manager.h"
#include "flow/level_data.h"
#include "flow/level_spawner.h"
#include "framework/level_manager.h"
#include "platform/content/asset_cache.h"
#include "platform/store/player_prefs.h"

namespace {

using Tarsel::LevelManager;

class CatalogueTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        pf::PlayerPrefs::use(nullptr);
        // Counters left by another test would change which level is picked, so each test starts
        // with none stored.
        pf::PlayerPrefs::delete_all();
    }
    // A catalogue of `tutorials` and `levels` templates named t1.., l1..; level i of type
    // types[i % types.size()].
    std::shared_ptr<const LevelData> make(int tutorials, int levels) {
        // The brackets opened here are closed in the catalogue text below, so a count of 0 yields
        // a valid empty list.
        std::string t = "[", l = "[";
        for (int i = 1; i <= tutorials; ++i) {
            // File keys carry the .json ending, while the catalogue refers to the same level
            // without it, as in levels/t1.
            files["levels/t" + std::to_string(i) + ".json"] =
                R"({"name": "t)" + std::to_string(i) + R"(", "components": [{"type": "LevelSettings", "LevelType": "EXECUTE"}]})";
            t += std::string(i > 1 ? "," : "") + "\"levels/t" + std::to_string(i) + "\"";
        }
        for (int i = 1; i <= levels; ++i) {
            // Only l1 is BOSS, so a BOSS result shows that an index landed on the first regular
            // level.
            const char* type = i == 1 ? "BOSS" : "SNIPER";
            files["levels/l" + std::to_string(i) + ".json"] = R"({"name": "l)" + std::to_string(i) +
                R"(", "components": [{"type": "LevelSettings", "LevelType": ")" + type + R"("}]})";
            l += std::string(i > 1 ? "," : "") + "\"levels/l" + std::to_string(i) + "\"";
        }
        files["levels/select.json"] = R"({"name": "select"})";
        files["levels/mission1.json"] = R"({"name": "mission1"})";
        files["catalogue/level_data.json"] = R"({"$type": "LevelData", "tutorialLevels": )" + t +
            "], \"levels\": " + l + R"(], "missionSelectLevel": "levels/select",
            "missionLevels": [{"Name": "Rocket", "CashReward": 300, "Prefab": "levels/mission1"}]})";
        // A test may call this twice with the same paths; without clearing, the second catalogue
        // could come from the cache.
        pf::clear_asset_cache();
        pf::LoadContext ctx("test");
        auto data = pf::load_record_asset<LevelData>("catalogue/level_data", ctx);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
        EXPECT_TRUE(ctx.ok()) << (ctx.ok() ? "" : ctx.errors()[0].text());
        return data;
    }
    // Both counters start at 1. The result is an empty string when the catalogue offers no level,
    // and `tut` may be left null.
    std::string current(const LevelData& d, int tutorial, int level, bool* tut = nullptr) {
        restart_engine();  // the counters are read from the store once per run
        pf::PlayerPrefs::set_int("TutorialLevel", tutorial);
        pf::PlayerPrefs::set_int("Level", level);
        auto c = d.GetCurrentLevel();
        if (tut) *tut = c.isTutorial;
        return c.level ? c.level->root["name"].get<std::string>() : "";
    }
};

TEST_F(CatalogueTest, TutorialsThenRegularLevelsWrappingRound) {
    auto d = make(3, 20);
    ASSERT_TRUE(d);
    bool tut = false;
    EXPECT_EQ(current(*d, 1, 1, &tut), "t1");
    EXPECT_TRUE(tut);
    EXPECT_EQ(current(*d, 3, 1), "t3");
    EXPECT_EQ(current(*d, 4, 1, &tut), "l1");
    EXPECT_FALSE(tut);
    EXPECT_EQ(current(*d, 4, 21), "l1");
    EXPECT_EQ(current(*d, 4, 22), "l2");
    // GetLevelType takes an index from 0 across both lists: 0 to 2 are the tutorials, 3 is l1 and
    // 4 is l2. Index 23 gives (23 - 3) % 20 = 0, which is l1 again.
    EXPECT_EQ(d->GetLevelType(3), LevelType::BOSS);       // first regular level
    EXPECT_EQ(d->GetLevelType(3 + 20), LevelType::BOSS);  // and again after a full cycle
    EXPECT_EQ(d->GetLevelType(4), LevelType::SNIPER);
    EXPECT_EQ(d->GetLevelType(0), LevelType::EXECUTE);

    // With no tutorials, even tutorial counter 1 is past the end, so regular levels start at once.
    auto none = make(0, 2);
    EXPECT_EQ(current(*none, 1, 1, &tut), "l1");
    EXPECT_FALSE(tut);
}

// Tutorial counter 2 is past the single tutorial and there is no regular level to wrap to; the
// type falls back to EXECUTE.
TEST_F(CatalogueTest, EmptyCatalogueGivesNoLevelInsteadOfCrashing) {
    auto d = make(1, 0);
    EXPECT_EQ(current(*d, 2, 1), "");
    EXPECT_EQ(d->GetLevelType(5), LevelType::EXECUTE);
}

TEST_F(CatalogueTest, SpawnerPlaysTheStoredMissionAndTellsTheGameManagerAFrameLater) {
    // The returned catalogue is dropped because the spawner loads it by path from the files
    // written here.
    make(2, 3);
    files["scenes/main.json"] = R"({"objects": [
        {"name": "Spawner", "components": [{"type": "LevelSpawner", "levelData": "catalogue/level_data"}]},
        {"name": "Game", "components": [{"type": "GameManager"}]}]})";
    files["build.json"] = R"({"scenes": ["scenes/main.json"]})";
    pf::LoadContext ctx("build.json");
    ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    struct Case {
        int mission;
        std::string spawned;
        bool tutorial;
    };
    // Mission 0 follows normal progress, -1 opens the mission select level, 1 is the first
    // mission, and 5 is beyond the single entry, so nothing spawns.
    for (const Case& c : {Case{0, "t1", true}, Case{-1, "select", false}, Case{1, "mission1", false},
                          Case{5, "", false}}) {
        pf::PlayerPrefs::set_int("CurrentMission", c.mission);
        ASSERT_TRUE(engine->scenes().load_now(0));
        auto* spawner = world().find_object_of_type<LevelSpawner>();
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->SpawnedLevel ? spawner->SpawnedLevel->name() : "", c.spawned) << c.mission;
        ASSERT_NE(GameManager::instance, nullptr);
        // Checked before the step: the level already exists after loading, but the manager has not
        // been told yet.
        EXPECT_FALSE(GameManager::instance->TutorialStateSet);
        engine->step();
        // When nothing spawned, the manager is never told and the flag stays false.
        EXPECT_EQ(GameManager::instance->TutorialStateSet, !c.spawned.empty()) << c.mission;
        EXPECT_EQ(GameManager::instance->IsTutorial, c.tutorial) << c.mission;
    }
}

}  // namespace
