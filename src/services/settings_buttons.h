// The settings screen's open and close buttons: asks the game manager to show or hide the
// screen. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"

class SettingsButtons : public pf::Behaviour {
public:
    // Authored binding of the open (true) and close (false) buttons.
    void ToggleSettingsScreen(bool active);
};
