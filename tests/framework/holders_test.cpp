#include <vector>

#include <gtest/gtest.h>

#include "framework/currency_manager.h"
#include "framework/level_manager.h"
#include "platform/store/player_prefs.h"

namespace {

using Tarsel::CurrencyManager;
using Tarsel::LevelManager;

class HoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::PlayerPrefs::use(nullptr);  // the in-memory store
        pf::PlayerPrefs::DeleteAll();
        LevelManager::ResetForTests();
        CurrencyManager::ResetForTests();
    }
};

TEST_F(HoldersTest, FreshInstallDefaults) {
    LevelManager::EnsureLoaded();
    EXPECT_EQ(LevelManager::CurrentLevel, 1);
    EXPECT_EQ(LevelManager::CurrentTutorialLevel, 1);
    EXPECT_EQ(LevelManager::LastLevel, 1);
    EXPECT_EQ(CurrencyManager::Coins(), 0);
    EXPECT_FALSE(pf::PlayerPrefs::HasKey("Level"));  // reading writes nothing
}

TEST_F(HoldersTest, LevelCountersWriteThroughAndLoadOnFirstUse) {
    pf::PlayerPrefs::SetInt("Level", 4);
    pf::PlayerPrefs::SetInt("TutorialLevel", 3);
    LevelManager::AddLevel();
    EXPECT_EQ(LevelManager::LastLevel, 4);
    EXPECT_EQ(LevelManager::CurrentLevel, 5);
    EXPECT_EQ(pf::PlayerPrefs::GetInt("Level", 0), 5);
    LevelManager::AddTutorialLevel();
    EXPECT_EQ(pf::PlayerPrefs::GetInt("TutorialLevel", 0), 4);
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
        EXPECT_EQ(pf::PlayerPrefs::GetInt("Coins", -1), c.balance) << c.amount;
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 10, 0}));  // failures announce nothing
}

}  // namespace
