#include "services/settings_buttons.h"

#include "flow/game_manager.h"
#include "platform/content/type_registry.h"

void SettingsButtons::ToggleSettingsScreen(bool active) {
    // By name, so the screen logic stays with the game manager that owns the screens.
    if (GameManager* gm = GameManager::instance)
        pf::invoke_operation(*gm, "ToggleSettingsScreen", nlohmann::json(active));
}

namespace {
const pf::ComponentRegistrar<SettingsButtons> settings_buttons_type(
    "SettingsButtons", [](pf::TypeBuilder<SettingsButtons>& t) {
        t.operation("ToggleSettingsScreen", &SettingsButtons::ToggleSettingsScreen);
    });
}  // namespace
