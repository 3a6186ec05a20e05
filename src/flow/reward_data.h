// The end-of-level reward table asset: coins for accuracy, headshots, a boss level's health and
// each combo step. Coins; immutable once loaded; main thread only.
#pragma once

struct RewardData {
    using pf_record = void;
    int AccuracyReward = 0;     // coins for 100 % accuracy
    int HeadshotReward = 0;     // coins when every counted enemy died by a headshot
    int FullHealthReward = 0;   // coins for a boss level finished with full health
    int BaseReward = 0;         // coins per combo step
    float ComboMultiplier = 0;  // factor on the combo reward
};
