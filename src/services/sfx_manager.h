// The game's sound effects: shots by weapon type, doors, glass, kicks, explosions, enemy sounds
// and pickups, each with an authored clip and linear volume. Non-positional sounds share one
// audio source (a new one cuts off the last); positional ones are one-shots at a world position
// in metres. Nothing plays when sound effects are off or on the level map. Behaviour, one per
// scene (static instance); main thread only.
#pragma once

#include <glm/vec3.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "services/weapon_type.h"

class SFXManager : public pf::Behaviour {
public:
    using Clip = pf::AssetRef<pf::audio::AudioClip>;
    static SFXManager* instance;

    Clip pistolSFX, assaultRifleSFX, smgSFX, rocketSFX, shotgunSFX, sniperSFX, silencedShotSFX;
    float shotVolume = 1.0f;
    Clip doorKickSFX;
    float doorKickVolume = 1.0f;
    Clip liftGateSFX;
    float liftGateVolume = 1.0f;
    Clip glassBreakSFX;
    float glassBreakVolume = 1.0f;
    Clip kickSFX;
    float kickVolume = 1.0f;
    Clip explosionSFX;
    float explosionVolume = 1.0f;
    Clip enemyShotSFX;
    float enemyShotVolume = 1.0f;
    Clip finalShotSFX;
    float finalShotVolume = 1.0f;
    Clip finalShotHitSFX;
    float finalShotHitVolume = 1.0f;
    Clip enemyGruntSFX;
    float enemyGruntVolume = 1.0f;
    Clip collectSFX;
    float collectVolume = 1.0f;

    pf::AudioSource* _audioSource = nullptr;  // added when the manager is created

    void PlayShotSFX(WeaponType type);
    void PlaySilencedShotSFX();
    void PlayDoorKickSFX();
    void PlayLiftGateSFX();
    void PlayGlassBreakSFX();
    void PlayKickSFX();
    void PlayFinalShotSFX();
    void PlayFinalShotHitSFX();
    void PlayCollectSFX();
    void PlayExplosionSFX(glm::vec3 position);
    void PlayEnemyShotSFX(glm::vec3 position);
    void PlayEnemyGruntSFX(glm::vec3 position);
    // False on the level map; otherwise whether sound effects are switched on.
    bool CanPlaySFX() const;

    void Awake() override;
    void OnDestroy() override;

private:
    // The shared source: this clip at this volume, cutting off what it played.
    void PlayShared(const Clip& clip, float volume);
    void PlayAt(const Clip& clip, float volume, const glm::vec3& position);
};
