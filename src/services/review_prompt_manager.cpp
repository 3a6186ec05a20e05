/*
 * Start compares the level counters with the configured level and requests the dialog at most
 * once; RateAndReview requests it on every call. Both set the stored flag, which only Start obeys.
 */
#include "services/review_prompt_manager.h"

#include "framework/level_manager.h"
#include "platform/content/type_registry.h"
#include "platform/services/review_prompt.h"
#include "platform/store/player_prefs.h"

using pf::PlayerPrefs;

bool ReviewPromptManager::ReviewPromptShown() {
    return PlayerPrefs::get_int("ReviewPromptShown", 0) == 1;
}

void ReviewPromptManager::Start() {
    if (ReviewPromptShown() || !gameSettings) return;
    Tarsel::LevelManager::EnsureLoaded();
    // The scene in which the overall counter first passes the configured level.
    const int counter =
        Tarsel::LevelManager::CurrentLevel + Tarsel::LevelManager::CurrentTutorialLevel;
    // The sum must match exactly: with ShowReviewPromptOnLevel 5, only 6 asks, and 7 does not.
    if (counter != gameSettings->ShowReviewPromptOnLevel + 1) return;
    // Stored before the request, so it records that the dialog was requested, not that the player
    // answered.
    PlayerPrefs::set_int("ReviewPromptShown", 1);
    pf::services::ReviewPrompt::request_review();
}

void ReviewPromptManager::RateAndReview() {
    PlayerPrefs::set_int("ReviewPromptShown", 1);
    pf::services::ReviewPrompt::request_review();
}

namespace {
const pf::ComponentRegistrar<ReviewPromptManager> review_prompt_manager_type(
    "ReviewPromptManager", [](pf::TypeBuilder<ReviewPromptManager>& t) {
        t.field("gameSettings", &ReviewPromptManager::gameSettings)
            .operation("RateAndReview", &ReviewPromptManager::RateAndReview);
    });
}  // namespace
