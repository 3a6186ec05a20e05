// The game-settings asset (data/catalogue/game_settings.json): values designers set for the
// whole game. Immutable once loaded; main thread.
#pragma once

struct GameSettings {
    using pf_record = void;
    float LoadingScreenTime = 3;      // seconds the loading screen covers a fresh start
    int ShowReviewPromptOnLevel = 0;  // overall level after which the review prompt shows once
};
