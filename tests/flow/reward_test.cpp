// The end-of-level reward: the coins per level type from the game manager's counters, the
// multiplier's zones, and a reward paid exactly once into the balance its display shows.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "flow/final_reward_manager.h"
#include "flow/game_manager.h"
#include "flow/level_reward.h"
#include "flow/multiplier.h"
#include "framework/currency_manager.h"
#include "platform/content/asset_cache.h"
#include "platform/content/validate.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/store/player_prefs.h"
#include "platform/time/time.h"
#include "platform/tween/scale_transition_component.h"
#include "platform/ui/text.h"

namespace {

using pf::PlayerPrefs;

// Each row hands one set of counters to compute_level_reward and checks the coins paid, the coins
// shown and the two percentages. The rows sit where the result changes: exact halves, divisors of
// zero, more hits than shots. Halves go to the even neighbour, so 87.5 gives 88 while 62.5 gives
// 62.
TEST(LevelReward, PaysEachPartAsItsLevelTypeSays) {
    // The same numbers, in the same order, as the fixture's reward table further down: 100 for
    // accuracy, 50 for headshots, 200 for full health, 25 as the base and a combo factor of 1.5.
    const RewardData data{100, 50, 200, 25, 1.5f};
    struct Case {
        const char* what;
        RewardCounters c;
        int total, shown, accuracy, health;
    };
    // Takes only the counters that most rows vary. The combo, shootout time and additional reward
    // keep their RewardCounters defaults unless they are set on the returned copy.
    auto counters = [](::LevelType t, int fired, int hit, int heads, int shootout, int killed) {
        RewardCounters c;
        c.type = t, c.shotsFired = fired, c.shotsHit = hit, c.headshots = heads;
        c.shootoutEnemies = shootout, c.enemiesKilled = killed;
        return c;
    };
    // All 9 shots hit and 5 enemies fell, yet the row expects an accuracy of 0 and exactly 4 x 25
    // x 1.5 = 150 coins: on a combo level the shots add nothing.
    RewardCounters combo = counters(::LevelType::COMBO, 9, 9, 0, 0, 5);
    combo.maxCombo = 4;
    // 3 hits of 4 shots earn 75 of the 100 accuracy coins. A timer at 5 of 10 counts as 50 %
    // health and earns 100 of the 200 health coins, which makes 175.
    RewardCounters boss = counters(::LevelType::BOSS, 4, 3, 0, 1, 1);
    boss.shootoutTimer = 5, boss.shootoutTime = 10;
    // 2 hits of 2 shots pay 100. The 30 extra coins appear only in shownTotal, as 130, because
    // adding them to total as well would pay them a second time.
    RewardCounters paid = counters(::LevelType::EXECUTE, 2, 2, 0, 0, 2);
    paid.additionalReward = 30;
    // In the headshot rows the divisor matters: 3 headshots against 4 shootout enemies give 3/4 of
    // 50 = 37.5, rounded to 38, so 138 in all. Dividing by the 9 kills would give 117. Without
    // shootout enemies the kills are the divisor, and with neither the headshot part is 0 rather
    // than a division by zero.
    const Case cases[] = {
        {"7 of 8 rounds 87.5 up", counters(::LevelType::EXECUTE, 8, 7, 0, 0, 3), 88, 88, 88, 0},
        {"5 of 8 rounds 62.5 down", counters(::LevelType::EXECUTE, 8, 5, 0, 0, 3), 62, 62, 62, 0},
        {"more hits than shots is 100 %", counters(::LevelType::SNIPER, 2, 5, 0, 0, 1), 100, 100,
         100, 0},
        {"no shot but a hit is 100 %", counters(::LevelType::EXECUTE, 0, 1, 0, 0, 1), 100, 100, 100,
         0},
        {"nothing fired, nothing hit", counters(::LevelType::EXECUTE, 0, 0, 0, 0, 0), 0, 0, 0, 0},
        {"1 of 4 headshots: 12.5 rounds to 12", counters(::LevelType::EXECUTE, 4, 4, 1, 0, 4), 112,
         112, 100, 0},
        {"headshots over shootout enemies", counters(::LevelType::EXECUTE, 4, 4, 3, 4, 9), 138, 138,
         100, 0},
        {"no counted enemy: no headshot part", counters(::LevelType::EXECUTE, 1, 1, 2, 0, 0), 100,
         100, 100, 0},
        {"coins paid in play are shown, not paid", paid, 100, 130, 100, 0},
        {"combo 4 x 25 x 1.5", combo, 150, 150, 0, 0},
        {"boss with half health left", boss, 100 + 75, 175, 75, 50},
        {"hostage pays a fixed amount", counters(::LevelType::HOSTAGE, 0, 0, 0, 0, 0), 150, 150, 0,
         0},
    };
    for (const Case& k : cases) {
        const LevelReward r = compute_level_reward(data, k.c);
        EXPECT_EQ(r.total, k.total) << k.what;
        EXPECT_EQ(r.shownTotal, k.shown) << k.what;
        EXPECT_EQ(r.accuracyPercent, k.accuracy) << k.what;
        EXPECT_EQ(r.healthPercent, k.health) << k.what;
    }
    // Ties go to the even number on both sides of zero: 63.5 lies between 63 and 64 and gives 64,
    // -2.5 lies between -3 and -2 and gives -2. Rounding halves away from zero would give -3.
    EXPECT_EQ(round_reward(63.5), 64);
    EXPECT_EQ(round_reward(-2.5), -2);
}

TEST(MultiplierZones, TheZoneUnderTheArrowGivesItsFactor) {
    // Three ascending zone limits come first, then four factors. A limit belongs to the zone below
    // it, so 0.2 still gives 5 and 0.21 gives 3. Whatever lies past the last limit gets the last
    // factor, here 1.
    const MultiplierZones z{0.2f, 0.5f, 0.8f, 5, 3, 2, 1};
    const struct {
        float x, factor;
    } cases[] = {{0, 5},     {0.2f, 5}, {0.21f, 3}, {0.5f, 3},
                 {0.51f, 2}, {0.8f, 2}, {0.81f, 1}, {1, 1}};
    for (const auto& c : cases) EXPECT_EQ(z.factor_at(c.x), c.factor) << "x " << c.x;
}

// A main scene with a game manager and a win screen's reward panel (inactive until shown).
class RewardPanelTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Preferences, the time scale and the asset cache are reached through static calls and are
        // not part of the fixture, so what an earlier test left there is reset before the scene is
        // described.
        PlayerPrefs::use(nullptr);
        PlayerPrefs::delete_all();
        pf::Time::set_time_scale(1);
        // Tests reuse the same asset names with different contents, so a cached asset from an
        // earlier test could otherwise stand in for the text written below.
        pf::clear_asset_cache();
        files["levels/tutorial.json"] =
            R"({"name": "t", "components": [{"type": "LevelSettings"}]})";
        files["levels/regular.json"] =
            R"({"name": "r", "components": [{"type": "LevelSettings"}]})";
        files["catalogue/level_data.json"] = R"({"$type": "LevelData",
            "tutorialLevels": ["levels/tutorial"], "levels": ["levels/regular"]})";
        files["catalogue/reward_data.json"] = R"({"$type": "RewardData", "AccuracyReward": 100,
            "HeadshotReward": 50, "FullHealthReward": 200, "BaseReward": 25, "ComboMultiplier": 1.5})";
        files["build.json"] = R"({"scenes": ["scenes/main.json"]})";
        // Execute is authored inactive and Combo active, the opposite of what an execute level
        // needs, so the first test can tell that the manager switches both. The panel starts
        // inactive because the reward is worked out when it appears, after a test has set its
        // counters.
        files["scenes/main.json"] = R"({"name": "Main", "objects": [
          {"name": "LevelSpawner", "components": [{"type": "LevelSpawner", "levelData": "catalogue/level_data"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
             {"type": "GameManager", "levelData": "catalogue/level_data"}],
           "children": [
             {"name": "Cash", "components": [{"type": "RectTransform"}, {"type": "Text"}, {"type": "CashDisplay"}]},
             {"name": "Panel", "active": false, "components": [{"type": "RectTransform"},
                {"type": "FinalRewardManager", "rewardData": "catalogue/reward_data",
                 "levelData": "catalogue/level_data", "executeRewards": "Canvas/Panel/Execute",
                 "accuracyDisplay": "Canvas/Panel/Execute/Accuracy",
                 "comboRewards": "Canvas/Panel/Combo", "totalRewardDisplay": "Canvas/Panel/Total"}],
              "children": [
                {"name": "Execute", "active": false, "components": [{"type": "RectTransform"}],
                 "children": [{"name": "Accuracy", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
                {"name": "Combo", "components": [{"type": "RectTransform"}]},
                {"name": "Total", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                {"name": "Bar", "components": [{"type": "RectTransform"},
                   {"type": "ScaleTransition", "inDelay": 0.4},
                   {"type": "Multiplier", "rewardManager": "Canvas/Panel",
                    "multiplierButton": "Canvas/Panel/Offer", "collectButton": "Canvas/Panel/Collect",
                    "arrow": "Canvas/Panel/Bar/Arrow", "multiplierLength": 100, "heightOffset": 300}],
                 "children": [{"name": "Arrow", "components": [{"type": "RectTransform"}]}]},
                {"name": "Offer", "components": [{"type": "RectTransform"}, {"type": "ScaleTransition"}]},
                {"name": "Collect", "components": [{"type": "RectTransform"},
                   {"type": "ScaleTransition", "inDelay": 1.5}]}]}]}]})";
        pf::LoadContext ctx("build.json");
        ASSERT_TRUE(engine->scenes().read_build_list(ctx));
    }
    // Uses EXPECT throughout because the ASSERT macros return without a value and so compile only
    // in void functions.
    GameManager& Load() {
        EXPECT_TRUE(engine->scenes().load_now(0));
        // The spawner and the game manager need these frames to bring the level up. Counters set
        // on the game manager before them could be overwritten by the level's start.
        engine->run_frames(2);
        EXPECT_NE(GameManager::instance, nullptr);
        return *GameManager::instance;
    }
    pf::Object& Find(const char* path) {
        pf::Object* o = world().find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string TextOf(const char* path) { return Find(path).get_component<pf::ui::Text>()->text; }
    // Call this only after the level type and the counters are set: the reward is computed as the
    // panel appears and is not computed again. The extra frame lets the newly activated components
    // start before a test reads them.
    FinalRewardManager& ShowPanel() {
        pf::Object& panel = Find("Canvas/Panel");
        panel.set_active(true);
        engine->run_frames(1);
        return *panel.get_component<FinalRewardManager>();
    }
};

TEST_F(RewardPanelTest, AnExecuteRewardIsShownMultipliedOnceAndPaidOnce) {
    PlayerPrefs::set_int("TutorialLevel", 2);  // overall level 2: the multiplier is offered
    GameManager& gm = Load();
    // The level file names no type, so the test sets it on the game manager directly, and with it
    // chooses which reward rows the panel shows.
    gm.LevelType = ::LevelType::EXECUTE;
    gm.ShotsFired = 8, gm.ShotsHit = 7, gm.Headshots = 1, gm.EnemiesKilled = 2;
    const int before = Tarsel::CurrencyManager::Coins();
    FinalRewardManager& reward = ShowPanel();
    EXPECT_TRUE(Find("Canvas/Panel/Execute").active_self());
    EXPECT_FALSE(Find("Canvas/Panel/Combo").active_self());
    EXPECT_EQ(TextOf("Canvas/Panel/Execute/Accuracy"), "88%");
    // 7 of 8 hits give 87.5, rounded to 88, and 1 headshot among 2 kills gives half of 50, which
    // is 25.
    EXPECT_EQ(reward._totalReward, 88 + 25);
    EXPECT_EQ(TextOf("Canvas/Panel/Total"), "113");

    gm.ShotsHit = 0;  // computed once: later counter changes do not matter
    // Switching the panel off and on repeats its activation. With no hits left in the counters, a
    // second computation would drop the 88 coins for accuracy and give 25.
    Find("Canvas/Panel").set_active(false);
    Find("Canvas/Panel").set_active(true);
    EXPECT_EQ(reward._totalReward, 113);

    auto* bar = Find("Canvas/Panel/Bar").get_component<Multiplier>();
    ASSERT_TRUE(bar->Offered());
    // The bar's own transition has a delay of 0.4 s, so the arrow is read some time after that
    // instead of on the first frame.
    engine->run_seconds(0.7f);
    // Read directly before the multiplier is taken, with no frame between, so the arrow cannot
    // move into another zone and the expected total uses the same factor.
    const float factor = bar->CurrentFactor();
    bar->TakeMultiplier();
    bar->TakeMultiplier();  // the offer is used up
    EXPECT_EQ(PlayerPrefs::get_int("MultipliersUsed"), 1) << "the use is reported once";
    // The reward takes one factor only. After the bar's factor has been applied, a direct call
    // with 10 has to leave the total alone.
    reward.MultiplyReward(10);
    // The factor applies to the rounded 113, not to the unrounded parts, and the product is
    // rounded again: a factor of 1.5 would give 169.5 and so 170.
    const int total = round_reward(113.0 * factor);
    EXPECT_EQ(reward._totalReward, total);
    EXPECT_EQ(TextOf("Canvas/Panel/Total"), std::to_string(total));

    reward.CollectReward();
    // A second press of the button must not pay again, so the balance grows by one total only.
    reward.CollectReward();
    EXPECT_EQ(Tarsel::CurrencyManager::Coins(), before + total);
    // The stored value and the display on the canvas are checked beside the balance, since all
    // three have to agree after a payment.
    EXPECT_EQ(PlayerPrefs::get_int("Coins"), before + total);
    EXPECT_EQ(TextOf("Canvas/Cash"), std::to_string(before + total));
    reward.MultiplyReward(3);  // nothing changes once paid
    EXPECT_EQ(Tarsel::CurrencyManager::Coins(), before + total);
}

// Covers the other branch of the panel: without an offer the bar and its button disappear and the
// collect button no longer waits for them.
TEST_F(RewardPanelTest, ComboRewardAndNoMultiplierOnTheFirstLevel) {
    GameManager& gm = Load();  // overall level 1
    gm.LevelType = ::LevelType::COMBO;
    gm.MaxCombo = 4;
    FinalRewardManager& reward = ShowPanel();
    // The longest combo of 4 times the base of 25 times 1.5.
    EXPECT_EQ(reward._totalReward, 150);
    EXPECT_TRUE(Find("Canvas/Panel/Combo").active_self());
    EXPECT_FALSE(Find("Canvas/Panel/Bar").active_self());
    EXPECT_FALSE(Find("Canvas/Panel/Offer").active_self());
    // The button is authored with a delay of 1.5 s. With no offer to look at first, it drops to
    // 0.4 s, the value the scene gives the bar.
    EXPECT_FLOAT_EQ(Find("Canvas/Panel/Collect").get_component<pf::ScaleTransition>()->in.delay,
                    0.4f);
    reward.CollectReward();
    // An absolute balance can be expected here because SetUp emptied the preferences.
    EXPECT_EQ(Tarsel::CurrencyManager::Coins(), 150);
}

// Negative rewards and reversed zone limits are authoring errors, reported with file and path.
TEST_F(RewardPanelTest, BadRewardContentIsReportedWithFileAndPath) {
    namespace fs = std::filesystem;
    // The validator is given a directory, so this content has to exist on disk. Removing the
    // directory first clears what an interrupted run may have left, which would otherwise be
    // validated too.
    const fs::path root = fs::temp_directory_path() / "pathstrike_reward_check_test";
    fs::remove_all(root);
    fs::create_directories(root / "catalogue");
    fs::create_directories(root / "scenes");
    // Writes each text both to the fixture's files and to the directory, so that the engine's
    // loader and the validator see the same content.
    auto put = [&](const char* file, const std::string& text) {
        files[file] = text;
        std::ofstream(root / file) << text;
    };
    // Two mistakes in one table, each expected as its own report. No scene refers to this table,
    // so the validator has to find it in the directory by itself.
    put("catalogue/bad_reward.json", R"({"$type": "RewardData", "AccuracyReward": 10,
        "HeadshotReward": -5, "FullHealthReward": 1, "BaseReward": 1, "ComboMultiplier": -1})");
    put("catalogue/good_reward.json", files["catalogue/reward_data.json"]);
    // The bar points to the sound table and has an arrow, which leaves the green limit of 0.6
    // above the yellow limit of 0.4 as its only mistake.
    put("scenes/bar.json", R"({"name": "S", "objects": [{"name": "Panel", "components": [
        {"type": "FinalRewardManager", "rewardData": "catalogue/good_reward"}],
        "children": [{"name": "Bar", "components": [{"type": "RectTransform"},
          {"type": "Multiplier", "rewardManager": "Panel", "arrow": "Panel/Bar",
          "greenTreshold": 0.6, "yellowTreshold": 0.4, "orangeTreshold": 0.9}]}]}]})");
    const auto errors = pf::validate_content(root.string());
    // Cleaned up before the checks, because a failing ASSERT leaves the test at once and would
    // skip it.
    fs::remove_all(root);
    std::vector<std::string> texts;
    for (const auto& e : errors) texts.push_back(e.text());
    // An exact count also catches false reports about the sound table. It has to be an ASSERT, as
    // the lines below index the list.
    ASSERT_EQ(texts.size(), 3u) << ::testing::PrintToString(texts);
    // Sorting fixes the order whatever way the directory was walked: catalogue comes before
    // scenes, and ComboMultiplier before HeadshotReward.
    std::sort(texts.begin(), texts.end());
    EXPECT_NE(texts[0].find("catalogue/bad_reward.json: /ComboMultiplier"), std::string::npos)
        << texts[0];
    EXPECT_NE(texts[1].find("catalogue/bad_reward.json: /HeadshotReward"), std::string::npos)
        << texts[1];
    EXPECT_NE(texts[2].find("scenes/bar.json: /objects/0/children/0"), std::string::npos)
        << texts[2];
    EXPECT_NE(texts[2].find("greenTreshold"), std::string::npos) << ::testing::PrintToString(texts);
}

// Each case is one authoring mistake in a reward table or a multiplier bar, validated alone:
// the report names the file, the JSON path and what was wrong, and a sound bar reports nothing.
TEST_F(RewardPanelTest, EveryBadRewardTableOrBarIsReportedOnItsOwn) {
    namespace fs = std::filesystem;
    const std::string good_table = files["catalogue/reward_data.json"];
    // The extra text is pasted into the Multiplier component after its last field, so it has to
    // begin with a comma, as in the rows below.
    auto bar = [](const std::string& extra) {
        return R"({"name": "S", "objects": [{"name": "Panel", "components": [
            {"type": "FinalRewardManager", "rewardData": "catalogue/reward_data"}],
            "children": [{"name": "Bar", "components": [{"type": "RectTransform"},
              {"type": "Multiplier", "rewardManager": "Panel", "arrow": "Panel/Bar")" +
               extra + "}]}]}]}";
    };
    // The expected text may occur anywhere in a report. Field mistakes name file and path, while
    // rows about a relation or a value look for the message. The number 1e400 exceeds the range of
    // a double, so that row expects the file name only.
    struct Case {
        const char* what;
        std::string table, scene;
        const char* expected;  // nullptr: no error
    } cases[] = {
        {"a sound bar", good_table, bar(""), nullptr},
        {"a reward value missing",
         R"({"$type": "RewardData", "AccuracyReward": 1, "HeadshotReward": 1,
             "FullHealthReward": 1, "ComboMultiplier": 1})",
         bar(""), "catalogue/reward_data.json: /BaseReward"},
        {"a reward that is text",
         R"({"$type": "RewardData", "AccuracyReward": "lots", "HeadshotReward": 1,
             "FullHealthReward": 1, "BaseReward": 1, "ComboMultiplier": 1})",
         bar(""), "catalogue/reward_data.json: /AccuracyReward"},
        {"a reward too large for any number",
         R"({"$type": "RewardData", "AccuracyReward": 1, "HeadshotReward": 1,
             "FullHealthReward": 1, "BaseReward": 1, "ComboMultiplier": 1e400})",
         bar(""), "catalogue/reward_data.json"},
        {"a negative combo factor",
         R"({"$type": "RewardData", "AccuracyReward": 1, "HeadshotReward": 1,
             "FullHealthReward": 1, "BaseReward": 1, "ComboMultiplier": -0.5})",
         bar(""), "catalogue/reward_data.json: /ComboMultiplier"},
        {"a zone limit below the bar", good_table, bar(R"(, "greenTreshold": -0.1)"),
         "scenes/bar.json: /objects/0/children/0/components/1/greenTreshold"},
        {"a zone limit past the bar's end", good_table, bar(R"(, "orangeTreshold": 1.5)"),
         "scenes/bar.json: /objects/0/children/0/components/1/orangeTreshold"},
        {"zone limits reversed", good_table,
         bar(R"(, "yellowTreshold": 0.8, "orangeTreshold": 0.6)"), "above orangeTreshold"},
        {"a zone that takes the reward away", good_table, bar(R"(, "yellowMultiplier": 0)"),
         "yellowMultiplier 0"},
        {"an arrow that never swings", good_table, bar(R"(, "arrowSpeed": 0)"), "arrowSpeed 0"},
        {"no arrow at all", good_table,
         R"({"name": "S", "objects": [{"name": "Panel", "components": [
            {"type": "FinalRewardManager", "rewardData": "catalogue/reward_data"}],
            "children": [{"name": "Bar", "components": [
              {"type": "Multiplier", "rewardManager": "Panel"}]}]}]})",
         "needs its arrow"},
    };
    const fs::path root = fs::temp_directory_path() / "pathstrike_reward_case_test";
    for (const Case& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root / "catalogue");
        fs::create_directories(root / "scenes");
        // Each case reuses the same two file names, so an asset cached by the previous case would
        // hide the new text.
        pf::clear_asset_cache();
        std::ofstream(root / "catalogue/reward_data.json") << c.table;
        std::ofstream(root / "scenes/bar.json") << c.scene;
        files["catalogue/reward_data.json"] = c.table;
        files["scenes/bar.json"] = c.scene;
        std::vector<std::string> texts;
        for (const auto& e : pf::validate_content(root.string())) texts.push_back(e.text());
        // The sound row demands silence. It shows that the shared table and bar are free of
        // errors, so the reports in the other rows come from the one thing each changes.
        if (!c.expected) {
            EXPECT_TRUE(texts.empty()) << c.what << ": " << ::testing::PrintToString(texts);
            continue;
        }
        // One matching report is enough, as a single mistake may lead to further ones. All reports
        // are printed on failure.
        EXPECT_TRUE(std::any_of(
            texts.begin(), texts.end(),
            [&](const std::string& t) { return t.find(c.expected) != std::string::npos; }))
            << c.what << ": expected " << c.expected << " in " << ::testing::PrintToString(texts);
    }
    fs::remove_all(root);
}

}  // namespace
