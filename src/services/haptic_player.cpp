/*
 * Turns named game moments into vibration along two routes. One-shot effects go through Play,
 * which chooses between a custom clip and a preset; the garage door and the slide go through
 * StartContinuousHaptic with their own amplitude, frequency and duration. Both routes read the
 * vibration setting on each call, so a change applies from the next effect on. Without a current
 * haptics system, presets and continuous effects are dropped silently.
 */
#include "services/haptic_player.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/scoped_state.h"
#include "platform/haptics/haptics_system.h"
#include "services/settings_manager.h"

HapticPlayer* HapticPlayer::instance = nullptr;
namespace {
// The manager of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene, [] { HapticPlayer::instance = nullptr; });
}  // namespace

void HapticPlayer::Awake() {
    instance = this;
    // The clip player is created only if custom haptics are on at this moment. Switching the flag
    // on later leaves _player null, and Play keeps using presets.
    if (useCustomHaptics) _player = object().add_component<pf::HapticClipPlayer>();
}

void HapticPlayer::OnDestroy() {
    // Clears the slot only if it still holds this object, so a late destruction cannot remove a
    // newer instance.
    if (instance == this) instance = nullptr;
}

void HapticPlayer::Play(const Clip& custom, Preset preset) {
    if (!SettingsManager::VibrationEnabled()) return;
    // Needs the flag, a clip and the player together. With the flag on but no clip set for a
    // moment, that moment still gets its preset.
    if (useCustomHaptics && custom && _player) {
        // One player serves all the custom clips, so its clip has to be replaced before playing.
        _player->clip = custom;
        _player->play();
        return;
    }
    if (pf::HapticsSystem* sys = pf::HapticsSystem::current()) sys->haptics().play_preset(preset);
}

// This and the five methods below pass a clip with its matching preset, so a moment without a clip
// still has something to fall back on.
void HapticPlayer::PlayDrawHaptic() {
    Play(drawCustomHaptic, drawHaptic);
}
void HapticPlayer::PlayShotHaptic() {
    Play(shotCustomHaptic, shotHaptic);
}
void HapticPlayer::PlayCollectHaptic() {
    Play(cashCustomHaptic, cashHaptic);
}
void HapticPlayer::PlayWindowBreakHaptic() {
    Play(windowBreakCustomHaptic, windowBreakHaptic);
}
void HapticPlayer::PlayDoorKickHaptic() {
    Play(doorKickCustomHaptic, doorKickHaptic);
}
void HapticPlayer::PlayMeleeHaptic() {
    Play(meleeCustomHaptic, meleeHaptic);
}

// Takes its strength and length from the garage door fields and bypasses Play, so the custom
// haptics flag has no influence here.
void HapticPlayer::PlayGarageDoorHaptic() {
    StartContinuousHaptic(garageDoorAmplitude, garageDoorFrequency, garageDoorDuration);
}

void HapticPlayer::PlaySlideHaptic() {
    StartContinuousHaptic(slideAmplitude, slideFrequency, slideDuration);
}

void HapticPlayer::StartContinuousHaptic(float amplitude, float frequency, float duration) {
    if (!SettingsManager::VibrationEnabled()) return;
    if (pf::HapticsSystem* sys = pf::HapticsSystem::current())
        sys->haptics().play_constant(amplitude, frequency, duration);
}

// Leaves out the vibration setting on purpose of control flow: an effect started before the
// setting was switched off can still be stopped. The stop names no effect, so it does not tell the
// garage door from the slide.
void HapticPlayer::StopContinuousHaptic() {
    if (pf::HapticsSystem* sys = pf::HapticsSystem::current()) sys->haptics().stop();
}

namespace {
// Only methods without parameters are registered as operations; Play and StartContinuousHaptic are
// reached through them.
const pf::ComponentRegistrar<HapticPlayer> haptic_player_type(
    "HapticPlayer", [](pf::TypeBuilder<HapticPlayer>& t) {
        t.field("useCustomHaptics", &HapticPlayer::useCustomHaptics)
            .field("drawCustomHaptic", &HapticPlayer::drawCustomHaptic)
            .field("shotCustomHaptic", &HapticPlayer::shotCustomHaptic)
            .field("cashCustomHaptic", &HapticPlayer::cashCustomHaptic)
            .field("windowBreakCustomHaptic", &HapticPlayer::windowBreakCustomHaptic)
            .field("doorKickCustomHaptic", &HapticPlayer::doorKickCustomHaptic)
            .field("meleeCustomHaptic", &HapticPlayer::meleeCustomHaptic)
            .field("drawHaptic", &HapticPlayer::drawHaptic)
            .field("shotHaptic", &HapticPlayer::shotHaptic)
            .field("cashHaptic", &HapticPlayer::cashHaptic)
            .field("windowBreakHaptic", &HapticPlayer::windowBreakHaptic)
            .field("doorKickHaptic", &HapticPlayer::doorKickHaptic)
            .field("meleeHaptic", &HapticPlayer::meleeHaptic)
            .field("garageDoorAmplitude", &HapticPlayer::garageDoorAmplitude)
            .field("garageDoorFrequency", &HapticPlayer::garageDoorFrequency)
            .field("garageDoorDuration", &HapticPlayer::garageDoorDuration)
            .field("slideAmplitude", &HapticPlayer::slideAmplitude)
            .field("slideFrequency", &HapticPlayer::slideFrequency)
            .field("slideDuration", &HapticPlayer::slideDuration)
            .operation("PlayDrawHaptic", &HapticPlayer::PlayDrawHaptic)
            .operation("PlayShotHaptic", &HapticPlayer::PlayShotHaptic)
            .operation("PlayCollectHaptic", &HapticPlayer::PlayCollectHaptic)
            .operation("PlayWindowBreakHaptic", &HapticPlayer::PlayWindowBreakHaptic)
            .operation("PlayDoorKickHaptic", &HapticPlayer::PlayDoorKickHaptic)
            .operation("PlayMeleeHaptic", &HapticPlayer::PlayMeleeHaptic)
            .operation("PlayGarageDoorHaptic", &HapticPlayer::PlayGarageDoorHaptic)
            .operation("PlaySlideHaptic", &HapticPlayer::PlaySlideHaptic)
            .operation("StopContinuousHaptic", &HapticPlayer::StopContinuousHaptic);
    });
}  // namespace
