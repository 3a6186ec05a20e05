/*
 * Registers the GameSettings record under its type name and declares both of its fields with a
 * non-negative constraint, which admits zero.
 */
#include "services/game_settings.h"

#include "platform/content/type_registry.h"

namespace {
const pf::RecordRegistrar<GameSettings> game_settings_type(
    "GameSettings", [](pf::TypeBuilder<GameSettings>& t) {
        t.field("LoadingScreenTime", &GameSettings::LoadingScreenTime, pf::non_negative())
            .field("ShowReviewPromptOnLevel", &GameSettings::ShowReviewPromptOnLevel,
                   pf::non_negative());
    });
}  // namespace
