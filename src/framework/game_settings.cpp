/*
 * Registers GameSettings as a content record with both fields required, the loading time zero or
 * more and the review prompt level 1 or more.
 */
#include "framework/game_settings.h"

#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"

namespace {
const pf::RecordRegistrar<GameSettings> game_settings_type(
    "GameSettings", [](pf::TypeBuilder<GameSettings>& t) {
        t.field("LoadingScreenTime", &GameSettings::LoadingScreenTime,
                pf::required(pf::non_negative()))
            .field("ShowReviewPromptOnLevel", &GameSettings::ShowReviewPromptOnLevel,
                   pf::required(pf::at_least(1)));
    });
}  // namespace
