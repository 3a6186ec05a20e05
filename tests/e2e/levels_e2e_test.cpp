// Plays the first levels headless through the autoplay input, as `pathstrike --headless
// --autoplay --levels 3` does, and replays the recorded pointer input twice.
#include <gtest/gtest.h>

#include "game_run.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string hash_of(const std::string& output) {
    std::smatch m;
    static const std::regex re("state hash ([0-9a-f]{16})");
    return std::regex_search(output, m, re) ? m[1].str() : std::string();
}

long frames_of(const std::string& output) {
    std::smatch m;
    static const std::regex re("headless: ([0-9]+) frames");
    return std::regex_search(output, m, re) ? std::stol(m[1].str()) : -1;
}

class LevelsE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pathstrike_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string fresh_save(const char* name) {
        const fs::path p = dir_ / name;
        fs::create_directories(p);
        return p.string();
    }
    fs::path dir_;
};

TEST_F(LevelsE2E, AutoplayWinsThreeLevelsAndItsReplayRepeats) {
    const std::string record = (dir_ / "input.jsonl").string();
    const GameRun play = run_game("--headless --autoplay --levels 3 --seed 7 --save-dir " +
                                  fresh_save("play") + " --record " + record);
    ASSERT_EQ(play.exit_code, 0) << play.output;

    // One line per level: the overall number, the type, the outcome, game seconds and coins.
    std::smatch m;
    std::string rest = play.output;
    int lines = 0;
    static const std::regex line(
        "level ([0-9]+) (EXECUTE|COMBO|BOSS|SNIPER|HOSTAGE) (won|failed) ([0-9.]+) s coins "
        "(-?[0-9]+)");
    while (std::regex_search(rest, m, line)) {
        ++lines;
        EXPECT_EQ(std::stoi(m[1].str()), lines) << "levels follow each other through scene reloads";
        EXPECT_EQ(m[3].str(), "won") << m[0].str();
        EXPECT_GT(std::stod(m[4].str()), 0.5);
        rest = m.suffix();
    }
    EXPECT_EQ(lines, 3) << play.output;
    EXPECT_NE(play.output.find("levels won: 3 of 3"), std::string::npos) << play.output;

    // The recorded pointer input, replayed for the same number of frames, ends in the same
    // state each time (and in the state the autoplay run ended in).
    const long frames = frames_of(play.output);
    ASSERT_GT(frames, 0) << play.output;
    const std::string replay =
        "--headless --seed 7 --replay " + record + " --frames " + std::to_string(frames);
    const GameRun first = run_game(replay + " --save-dir " + fresh_save("replay1"));
    const GameRun second = run_game(replay + " --save-dir " + fresh_save("replay2"));
    ASSERT_EQ(first.exit_code, 0) << first.output;
    ASSERT_EQ(second.exit_code, 0) << second.output;
    EXPECT_FALSE(hash_of(first.output).empty()) << first.output;
    EXPECT_EQ(hash_of(first.output), hash_of(second.output));
    EXPECT_EQ(hash_of(first.output), hash_of(play.output));
}

// The sixth level is the first combo level: one path past the combo enemies, the final enemy
// called in and shot. Its replay ends in the same state as the run.
TEST_F(LevelsE2E, AComboLevelIsWonAndItsReplayRepeats) {
    const std::string record = (dir_ / "combo.jsonl").string();
    const GameRun play = run_game("--headless --autoplay --levels 6 --seed 3 --save-dir " +
                                  fresh_save("combo") + " --record " + record);
    ASSERT_EQ(play.exit_code, 0) << play.output;
    EXPECT_NE(play.output.find("level 6 COMBO won"), std::string::npos) << play.output;
    const long frames = frames_of(play.output);
    ASSERT_GT(frames, 0) << play.output;
    const std::string replay =
        "--headless --seed 3 --replay " + record + " --frames " + std::to_string(frames);
    const GameRun first = run_game(replay + " --save-dir " + fresh_save("combo_replay1"));
    const GameRun second = run_game(replay + " --save-dir " + fresh_save("combo_replay2"));
    EXPECT_FALSE(hash_of(first.output).empty()) << first.output;
    EXPECT_EQ(hash_of(first.output), hash_of(second.output));
    EXPECT_EQ(hash_of(first.output), hash_of(play.output));
}

// The seventh level is the first shootout: the path-drawing half ends at the shootout trigger,
// and the first-person half is won through the pointer (drag onto a head, lift to fire). From
// the progress of six won levels, at either frame time, the run wins and its replay ends in the
// same state.
TEST_F(LevelsE2E, AShootoutLevelIsWonAtEitherFrameTimeAndItsReplayRepeats) {
    const std::string before = fresh_save("six_levels");
    const GameRun six = run_game("--headless --autoplay --levels 6 --seed 5 --save-dir " + before);
    ASSERT_EQ(six.exit_code, 0) << six.output;
    auto save_from_before = [&](const std::string& name) {
        const std::string p = fresh_save(name.c_str());
        fs::copy(before, p, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        return p;
    };
    for (const char* frame_time : {"0.0333333333", "0.0166666667"}) {
        SCOPED_TRACE(frame_time);
        const std::string tag = std::string("shootout_") + frame_time;
        const std::string record = (dir_ / (tag + ".jsonl")).string();
        const std::string common = std::string("--headless --seed 5 --frame-time ") + frame_time;
        const GameRun play = run_game(common + " --autoplay --levels 1 --save-dir " +
                                      save_from_before(tag) + " --record " + record);
        ASSERT_EQ(play.exit_code, 0) << play.output;
        EXPECT_NE(play.output.find("level 7 EXECUTE won"), std::string::npos) << play.output;
        const long frames = frames_of(play.output);
        ASSERT_GT(frames, 0) << play.output;
        const GameRun replay =
            run_game(common + " --replay " + record + " --frames " + std::to_string(frames) +
                     " --save-dir " + save_from_before(tag + "_replay"));
        EXPECT_FALSE(hash_of(replay.output).empty()) << replay.output;
        EXPECT_EQ(hash_of(replay.output), hash_of(play.output));
    }
}

TEST_F(LevelsE2E, EveryLevelIsWonInBoundedTimeAndReplaysRepeatAtEitherFrameTime) {
    const GameRun all = run_game("--headless --autoplay --levels 10 --save-dir " + fresh_save("all"));
    ASSERT_EQ(all.exit_code, 0) << all.output;
    EXPECT_NE(all.output.find("levels won: 10 of 10"), std::string::npos) << all.output;
    static const std::regex line("level ([0-9]+) [A-Z]+ won ([0-9.]+) s");
    std::smatch m;
    std::string rest = all.output;
    while (std::regex_search(rest, m, line)) {
        EXPECT_LT(std::stod(m[2].str()), 30.0) << m[0].str();
        rest = m.suffix();
    }
    for (const char* frame_time : {"0.0333333333", "0.0166666667"}) {
        const std::string record = (dir_ / (std::string("input_") + frame_time + ".jsonl")).string();
        const std::string common = std::string(" --headless --frame-time ") + frame_time;
        const GameRun play = run_game(common + " --autoplay --levels 1 --save-dir " +
                                      fresh_save((std::string("p") + frame_time).c_str()) + " --record " + record);
        ASSERT_EQ(play.exit_code, 0) << play.output;
        const std::string replay = common + " --replay " + record + " --frames " + std::to_string(frames_of(play.output));
        const GameRun a = run_game(replay + " --save-dir " + fresh_save((std::string("a") + frame_time).c_str()));
        const GameRun b = run_game(replay + " --save-dir " + fresh_save((std::string("b") + frame_time).c_str()));
        EXPECT_FALSE(hash_of(a.output).empty()) << a.output;
        EXPECT_EQ(hash_of(a.output), hash_of(b.output)) << frame_time;
        EXPECT_EQ(hash_of(a.output), hash_of(play.output)) << frame_time;
    }
}

}  // namespace
