// The player's two switches, sound effects and vibration, kept in the progress store ("SFX",
// "Vibration": on exactly when the stored int is 1; missing means on), and the settings screen's
// two toggles showing them. Behaviour, one per scene (static instance); main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/toggle.h"

class SettingsManager : public pf::Behaviour {
public:
    static SettingsManager* instance;
    static constexpr const char* PREFS_SFX = "SFX";
    static constexpr const char* PREFS_VIBRATION = "Vibration";

    // Authored; either may be absent in a scene.
    pf::Ref<pf::ui::Toggle> SFXToggle;
    pf::Ref<pf::ui::Toggle> VibrationToggle;

    // Read and written through the store.
    static bool SFXEnabled();
    static void SetSFXEnabled(bool enabled);
    static bool VibrationEnabled();
    static void SetVibrationEnabled(bool enabled);

    // The toggles' value-changed actions: flip the stored switch.
    void ToggleSFX();
    void ToggleVibration();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
