// The game's vibrations: six named feedbacks (draw, shot, cash, window break, door kick, melee),
// each an authored custom clip or a library preset, and constant patterns (amplitude and
// frequency 0..1, duration in seconds). Nothing starts while vibration is switched off.
// Behaviour, one per scene (static instance); main thread only.
#pragma once

#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/haptics/haptic_clip.h"
#include "platform/haptics/haptic_clip_player.h"
#include "platform/haptics/haptic_preset.h"

class HapticPlayer : public pf::Behaviour {
public:
    using Clip = pf::AssetRef<pf::haptics::HapticClip>;
    using Preset = pf::haptics::Preset;
    static HapticPlayer* instance;

    bool useCustomHaptics = false;
    Clip drawCustomHaptic, shotCustomHaptic, cashCustomHaptic, windowBreakCustomHaptic,
        doorKickCustomHaptic, meleeCustomHaptic;
    Preset drawHaptic = Preset::None, shotHaptic = Preset::None, cashHaptic = Preset::None,
           windowBreakHaptic = Preset::None, doorKickHaptic = Preset::None,
           meleeHaptic = Preset::None;
    float garageDoorAmplitude = 0.0f, garageDoorFrequency = 0.0f, garageDoorDuration = 0.0f;
    float slideAmplitude = 0.0f, slideFrequency = 0.0f, slideDuration = 0.0f;

    pf::HapticClipPlayer* _player = nullptr;  // only with useCustomHaptics

    void PlayDrawHaptic();
    void PlayShotHaptic();
    void PlayCollectHaptic();
    void PlayWindowBreakHaptic();
    void PlayDoorKickHaptic();
    void PlayMeleeHaptic();
    void PlayGarageDoorHaptic();
    void PlaySlideHaptic();
    void StartContinuousHaptic(float amplitude, float frequency, float duration);
    // Stops whatever vibrates, whether or not vibration is switched on.
    void StopContinuousHaptic();

    void Awake() override;
    void OnDestroy() override;

private:
    void Play(const Clip& custom, Preset preset);
};
