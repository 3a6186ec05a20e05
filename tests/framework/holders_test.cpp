#include <vector>

#include <gtest/gtest.h>

#include "../platform/core/test_world_fixture.h"
#include "framework/currency_manager.h"
#include "framework/level_manager.h"
#include "framework/state_manager.h"
#include "platform/store/player_prefs.h"

namespace {

using Tarsel::CurrencyManager;
using Tarsel::LevelManager;
using Tarsel::State;
using Tarsel::StateManager;

class HoldersTest : public pf::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();  // the holders start fresh with every engine
        pf::PlayerPrefs::use(nullptr);  // the in-memory store
        pf::PlayerPrefs::delete_all();
    }
};

TEST_F(HoldersTest, FreshInstallDefaults) {
    LevelManager::EnsureLoaded();
    EXPECT_EQ(LevelManager::CurrentLevel, 1);
    EXPECT_EQ(LevelManager::CurrentTutorialLevel, 1);
    EXPECT_EQ(LevelManager::LastLevel, 1);
    EXPECT_EQ(CurrencyManager::Coins(), 0);
    EXPECT_FALSE(pf::PlayerPrefs::has_key("Level"));  // reading writes nothing
}

TEST_F(HoldersTest, LevelCountersWriteThroughAndLoadOnFirstUse) {
    pf::PlayerPrefs::set_int("Level", 4);
    pf::PlayerPrefs::set_int("TutorialLevel", 3);
    LevelManager::AddLevel();
    EXPECT_EQ(LevelManager::LastLevel, 4);
    EXPECT_EQ(LevelManager::CurrentLevel, 5);
    EXPECT_EQ(pf::PlayerPrefs::get_int("Level", 0), 5);
    LevelManager::AddTutorialLevel();
    EXPECT_EQ(pf::PlayerPrefs::get_int("TutorialLevel", 0), 4);
    EXPECT_EQ(LevelManager::OverallLevel(), 4 + 5 - 1);
}

TEST_F(HoldersTest, SpendingCoins) {
    std::vector<int> seen;
    CurrencyManager::coinsChanged.subscribe(&seen, [&](int c) { seen.push_back(c); });
    CurrencyManager::AddCoins(10);
    struct Case {
        int amount;
        bool ok;
        int balance;
    };
    for (Case c : {Case{-5, false, 10}, Case{11, false, 10}, Case{0, true, 10}, Case{10, true, 0}}) {
        EXPECT_EQ(CurrencyManager::SpendCoins(c.amount), c.ok) << c.amount;
        EXPECT_EQ(CurrencyManager::Coins(), c.balance) << c.amount;
        EXPECT_EQ(pf::PlayerPrefs::get_int("Coins", -1), c.balance) << c.amount;
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 10, 0}));  // failures announce nothing
}

}  // namespace

// Game state belongs to the running engine: the next engine in the same process starts from
// the screen state's default, with no subscribers left, and reads the counters from the store
// again (what lives in memory only starts over).
TEST_F(HoldersTest, ASecondEngineStartsFromFreshGameState) {
    int calls = 0;
    StateManager::stateChanged.subscribe(&calls, [&](State) { ++calls; });
    CurrencyManager::coinsChanged.subscribe(&calls, [&](int) { ++calls; });
    StateManager::SetState(State::Game);
    LevelManager::AddLevel();
    CurrencyManager::AddCoins(7);
    ASSERT_EQ(calls, 2);
    ASSERT_EQ(LevelManager::LastLevel, 1);
    LevelManager::AddLevel();
    ASSERT_EQ(LevelManager::LastLevel, 2);

    restart_engine();
    EXPECT_EQ(StateManager::currentState, State::Menu);
    EXPECT_EQ(StateManager::stateChanged.size(), 0u);
    EXPECT_EQ(CurrencyManager::coinsChanged.size(), 0u);
    EXPECT_EQ(LevelManager::LastLevel, 1);
    LevelManager::EnsureLoaded();
    EXPECT_EQ(LevelManager::CurrentLevel, 3);  // from the store
    EXPECT_EQ(CurrencyManager::Coins(), 7);
    StateManager::SetState(State::Game);
    CurrencyManager::AddCoins(1);
    EXPECT_EQ(calls, 2);  // the first run's subscribers are gone
}
