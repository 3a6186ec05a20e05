/*
 * Computes a won level's coins by level type from the counters and the reward table. Shares such
 * as accuracy are worked out in double, and each part is rounded to whole coins before the parts
 * are added.
 */
#include "flow/level_reward.h"

#include <algorithm>
#include <cmath>

int round_reward(double x) {
    // floor keeps the fraction in 0 to 1 for negative x as well: -2.5 gives -3 and 0.5, and the
    // odd -3 moves up to -2.
    const double lower = std::floor(x);
    const double frac = x - lower;
    double r = lower;
    if (frac > 0.5)
        r = lower + 1;
    else if (frac == 0.5)
        r = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    // Clamped before the cast, since converting a double outside int's range is undefined.
    return int(std::clamp(r, -2147483648.0, 2147483647.0));
}

double reward_accuracy(int shotsFired, int shotsHit) {
    if (shotsFired <= 0) return shotsHit > 0 ? 1.0 : 0.0;
    return std::min(1.0, double(shotsHit) / double(shotsFired));
}

LevelReward compute_level_reward(const RewardData& data, const RewardCounters& c) {
    LevelReward r;
    const double a = reward_accuracy(c.shotsFired, c.shotsHit);
    switch (c.type) {
        case ::LevelType::EXECUTE:
        case ::LevelType::SNIPER: {
            r.accuracyPercent = round_reward(a * 100);
            const int n = c.shootoutEnemies != 0 ? c.shootoutEnemies : c.enemiesKilled;
            const int headshotPart =
                n > 0 ? round_reward(double(c.headshots) / n * data.HeadshotReward) : 0;
            // With 8 hits in 10 shots, AccuracyReward 50, 3 headshots on 4 enemies, HeadshotReward
            // 30 and 10 in cash drops: 40 + 22 (from 22.5) + 10 = 72.
            r.total = round_reward(a * data.AccuracyReward) + headshotPart + c.cashDrops;
            r.shownTotal = r.total + c.additionalReward;
            break;
        }
        case ::LevelType::COMBO:
            r.total = round_reward(double(data.ComboMultiplier) * c.maxCombo * data.BaseReward);
            r.shownTotal = r.total;
            break;
        case ::LevelType::BOSS: {
            // A full time of 0 counts as no health left, which avoids dividing by zero.
            const double h = c.shootoutTime > 0 ? double(c.shootoutTimer) / c.shootoutTime : 0.0;
            r.healthPercent = round_reward(h * 100);
            r.accuracyPercent = round_reward(a * 100);
            // Rounding each part can lower the sum: two parts of 12.5 pay 12 + 12 = 24.
            r.total =
                round_reward(h * data.FullHealthReward) + round_reward(a * data.AccuracyReward);
            r.shownTotal = r.total;
            break;
        }
        case ::LevelType::HOSTAGE:
            r.total = data.AccuracyReward + data.HeadshotReward;
            r.shownTotal = r.total;
            break;
    }
    return r;
}
