// What owns the settings screen (the game manager of the main scene), as the settings
// buttons reach it. Found with World::find_object_of_type<SettingsScreenHost>(); main thread
// only.
#pragma once

class SettingsScreenHost {
public:
    virtual ~SettingsScreenHost() = default;
    // Shows the settings screen (game time stopped) or goes back to the level map.
    virtual void ToggleSettingsScreen(bool active) = 0;
};
