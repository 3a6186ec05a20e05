#include "services/settings_buttons.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "services/settings_screen_host.h"

void SettingsButtons::ToggleSettingsScreen(bool active) {
    // The screen logic stays with whatever owns the screens (the game manager).
    if (auto* host = object().world().find_object_of_type<SettingsScreenHost>())
        host->ToggleSettingsScreen(active);
}

namespace {
const pf::ComponentRegistrar<SettingsButtons> settings_buttons_type(
    "SettingsButtons", [](pf::TypeBuilder<SettingsButtons>& t) {
        t.operation("ToggleSettingsScreen", &SettingsButtons::ToggleSettingsScreen);
    });
}  // namespace
