// The game-settings asset: game-wide tunables read by several screens (the loading screen's
// duration, the level of the review prompt). Seconds and level numbers; immutable once loaded;
// main thread only.
#pragma once

struct GameSettings {
    using pf_record = void;
    float LoadingScreenTime = 0;      // seconds the loading bar takes to fill
    int ShowReviewPromptOnLevel = 0;  // overall level number of the review prompt
};
