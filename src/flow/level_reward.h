// The coins a won level pays, from the game manager's counters and the reward table: the
// accuracy, headshot, full-health and combo parts by level type. Pure functions; any thread.
#pragma once

#include "flow/level_type.h"
#include "flow/reward_data.h"

// x rounded to the nearest integer, halves to the even neighbour (62.5 -> 62, 63.5 -> 64).
int round_reward(double x);

// The game manager's counters a reward is computed from, as they stand at the level end.
struct RewardCounters {
    ::LevelType type = ::LevelType::EXECUTE;
    int shotsFired = 0;
    int shotsHit = 0;
    int headshots = 0;
    int shootoutEnemies = 0;  // counted enemies of a shootout; 0 falls back to enemiesKilled
    int enemiesKilled = 0;
    int maxCombo = 0;
    float shootoutTimer = 0;  // in a boss fight the hero's health left, in seconds
    float shootoutTime = 0;
    int additionalReward = 0;  // coins already paid during play (shown, not paid again)
    int cashDrops = 0;         // value of the cash drops still lying in the level
};

// What the panel shows and what collecting pays.
struct LevelReward {
    int total = 0;            // the coins collecting pays
    int shownTotal = 0;       // the total shown (includes coins already paid in play)
    int accuracyPercent = 0;  // execute, sniper and boss levels
    int healthPercent = 0;    // boss levels
};

// Accuracy 0 to 1: hits over shots, capped at 1; with no shot, 1 if a hit counted, else 0.
double reward_accuracy(int shotsFired, int shotsHit);
LevelReward compute_level_reward(const RewardData& data, const RewardCounters& c);
