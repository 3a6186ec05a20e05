/*
 * The static accessors go straight to PlayerPrefs, so they work without an instance. Start copies
 * the stored values into the toggles, whose actions then flip the store.
 */
#include "services/settings_manager.h"

#include "platform/content/type_registry.h"
#include "platform/core/scoped_state.h"
#include "platform/store/player_prefs.h"

SettingsManager* SettingsManager::instance = nullptr;
namespace {
// The manager of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene, [] { SettingsManager::instance = nullptr; });
}  // namespace

bool SettingsManager::SFXEnabled() {
    return pf::PlayerPrefs::get_int(PREFS_SFX, 1) == 1;
}

void SettingsManager::SetSFXEnabled(bool enabled) {
    pf::PlayerPrefs::set_int(PREFS_SFX, enabled ? 1 : 0);
}

bool SettingsManager::VibrationEnabled() {
    return pf::PlayerPrefs::get_int(PREFS_VIBRATION, 1) == 1;
}

void SettingsManager::SetVibrationEnabled(bool enabled) {
    pf::PlayerPrefs::set_int(PREFS_VIBRATION, enabled ? 1 : 0);
}

void SettingsManager::ToggleSFX() {
    // Inverts the stored value without looking at the toggle, so the two agree only if the toggle
    // began by showing what was stored.
    SetSFXEnabled(!SFXEnabled());
}

void SettingsManager::ToggleVibration() {
    SetVibrationEnabled(!VibrationEnabled());
}

void SettingsManager::Awake() {
    instance = this;
}

void SettingsManager::Start() {
    pf::ui::Toggle* sfx = SFXToggle.get();
    if (!sfx) return;
    pf::ui::Toggle* vibration = VibrationToggle.get();
    // Showing the stored values must not run the toggles' actions, which would flip them.
    sfx->set_listeners_enabled(false);
    if (vibration) vibration->set_listeners_enabled(false);
    // With 0 stored and a toggle authored on, this switches it off; a live listener would then run
    // ToggleSFX and store 1.
    sfx->set_is_on(SFXEnabled());
    if (vibration) vibration->set_is_on(VibrationEnabled());
    // Listeners return only after the values are in place, so later changes by the player do reach
    // the store.
    sfx->set_listeners_enabled(true);
    if (vibration) vibration->set_listeners_enabled(true);
}

void SettingsManager::OnDestroy() {
    // A manager destroyed after another one's Awake must not clear the newer pointer.
    if (instance == this) instance = nullptr;
}

namespace {
const pf::ComponentRegistrar<SettingsManager> settings_manager_type(
    "SettingsManager", [](pf::TypeBuilder<SettingsManager>& t) {
        t.field("SFXToggle", &SettingsManager::SFXToggle)
            .field("VibrationToggle", &SettingsManager::VibrationToggle)
            .operation("ToggleSFX", &SettingsManager::ToggleSFX)
            .operation("ToggleVibration", &SettingsManager::ToggleVibration);
    });
}  // namespace
