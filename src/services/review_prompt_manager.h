// Asks the player once, at the level the game settings name, to rate the game through the
// platform's review dialog, and offers the dialog on demand (a rate button). The flag lives in
// the progress store ("ReviewPromptShown"). Behaviour; main thread only.
#pragma once

#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "framework/game_settings.h"

class ReviewPromptManager : public pf::Behaviour {
public:
    pf::AssetRef<GameSettings> gameSettings;

    // Whether the prompt was shown (stored "ReviewPromptShown" is 1).
    static bool ReviewPromptShown();

    void Start() override;
    // Bound to a rate button: marks the prompt shown and shows the dialog.
    void RateAndReview();
};
