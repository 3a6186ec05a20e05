// Ten levels played by the program through the autoplay input: the coins its level lines report
// add up to the balance in the progress store, a restart of the program reads the same balance
// and progress back, and the save folder's analytics file holds a start event and a win or fail
// event for every level played.
#include <gtest/gtest.h>

#include "game_run.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/store/key_value_store.h"

namespace fs = std::filesystem;

namespace {

// What a run left in its save folder's progress store.
struct Progress {
    int coins, tutorial, level, skin;
    bool operator==(const Progress&) const = default;
};
Progress progress_in(const fs::path& save) {
    auto store = pf::KeyValueStore::open(save);
    return {store->get_int("Coins"), store->get_int("TutorialLevel", 1), store->get_int("Level", 1),
            store->get_int("SkinEquipped")};
}
std::ostream& operator<<(std::ostream& os, const Progress& p) {
    return os << "coins " << p.coins << ", tutorial " << p.tutorial << ", level " << p.level
              << ", skin " << p.skin;
}

TEST(RewardsE2E, TenLevelsPayWhatTheirLinesSayAndARestartReadsItBack) {
    const fs::path save =
        fs::temp_directory_path() / ("pathstrike_rewards_e2e_" + std::to_string(::getpid()));
    fs::remove_all(save);
    fs::create_directories(save);
    const GameRun play =
        run_game("--headless --autoplay --levels 10 --seed 3 --save-dir '" + save.string() + "'");
    ASSERT_EQ(play.exit_code, 0) << play.output;

    static const std::regex line(
        "level ([0-9]+) (EXECUTE|COMBO|BOSS|SNIPER|HOSTAGE) (won|failed) ([0-9.]+) s coins "
        "(-?[0-9]+)");
    int lines = 0, paid = 0, positive = 0;
    std::map<std::string, int> expected;  // "Start Level_003" -> times
    std::smatch m;
    for (std::string rest = play.output; std::regex_search(rest, m, line); rest = m.suffix()) {
        ++lines;
        const int coins = std::stoi(m[5].str());
        EXPECT_GE(coins, 0) << m[0].str();
        paid += coins;
        positive += coins > 0 ? 1 : 0;
        char text[32];
        std::snprintf(text, sizeof text, "Level_%03d", std::stoi(m[1].str()));
        ++expected[std::string("Start ") + text];
        ++expected[std::string(m[3].str() == "won" ? "Complete " : "Fail ") + text];
    }
    EXPECT_EQ(lines, 10) << play.output;
    EXPECT_NE(play.output.find("levels won: 10 of 10"), std::string::npos) << play.output;
    // Levels won by shots pay for accuracy; a level won by executions alone fires no shot and
    // pays nothing for it, so only some lines are above 0.
    EXPECT_GE(positive, 1) << play.output;

    // The balance is exactly what the lines reported, and the program reads it back after a
    // restart together with the level counters and the worn skin.
    // (Less what the autoplayer spent in the shops between levels.)
    int spent = 0;
    static const std::regex spent_line("coins spent in the shops: (-?[0-9]+)");
    if (std::regex_search(play.output, m, spent_line)) spent = std::stoi(m[1].str());
    const Progress after = progress_in(save);
    EXPECT_EQ(after.coins, paid - spent) << play.output;
    EXPECT_EQ(after.tutorial + after.level - 1, 11) << after << " (the eleventh level is next)";
    const GameRun restart = run_game("--headless --frames 30 --save-dir '" + save.string() + "'");
    ASSERT_EQ(restart.exit_code, 0) << restart.output;
    EXPECT_EQ(progress_in(save), after);

    // Every level's start and its win or fail are in the analytics file.
    std::ifstream events(save / "analytics_events.jsonl");
    ASSERT_TRUE(events) << "no analytics file in " << save;
    std::map<std::string, int> found;
    for (std::string text; std::getline(events, text);) {
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "not a JSON line: " << text;
        if (j.value("kind", "") == "progression")
            ++found[j.value("status", "") + " " + j.value("text", "")];
    }
    for (const auto& [event, times] : expected)
        EXPECT_GE(found[event], times) << event << " missing from the analytics file";
    fs::remove_all(save);
}

}  // namespace
