/*
 * Plays the game's sounds on request. Each public Play method first asks CanPlaySFX, then passes
 * its clip and volume on by one of two routes: PlayShared, which uses the single audio source
 * added in Awake, or PlayAt, which asks the audio engine for a one-shot at a position. Volumes are
 * read at each call, so a changed field counts from the next sound.
 */
#include "services/sfx_manager.h"

#include "framework/state_manager.h"
#include "platform/audio/audio_engine_system.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "services/settings_manager.h"
#include "platform/core/scoped_state.h"

SFXManager* SFXManager::instance = nullptr;
namespace {
// The manager of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene, [] { SFXManager::instance = nullptr; });
}  // namespace

void SFXManager::Awake() {
    instance = this;
    // The source is added in code, not authored; before Awake the pointer is null and PlayShared
    // does nothing.
    _audioSource = object().add_component<pf::AudioSource>();
    _audioSource->play_on_awake = false;
}

void SFXManager::OnDestroy() {
    // Cleared only by the manager that holds the pointer, so a late destruction leaves a newer
    // manager in place.
    if (instance == this) instance = nullptr;
}

// Both conditions are read on every call, so a flipped switch takes effect with the next sound;
// one already playing is not stopped here. The level map test comes first, so the store is not
// read there.
bool SFXManager::CanPlaySFX() const {
    if (Tarsel::StateManager::currentState == Tarsel::State::LevelMap) return false;
    return SettingsManager::SFXEnabled();
}

void SFXManager::PlayShared(const Clip& clip, float volume) {
    if (!_audioSource) return;
    // Clip and volume are set before play() so that the sound starts with its own values, not
    // those of the sound before it.
    _audioSource->set_clip(clip.asset, clip.name);
    _audioSource->volume = volume;
    _audioSource->play();
}

// Leaves _audioSource alone, so a positional sound does not cut off a shared one. The engine is
// looked up at each call, and without a current one the sound is dropped.
void SFXManager::PlayAt(const Clip& clip, float volume, const glm::vec3& position) {
    if (pf::AudioEngineSystem* sys = pf::AudioEngineSystem::current())
        sys->audio().play_one_shot_at(clip.asset, position, volume);
}

void SFXManager::PlayShotSFX(WeaponType type) {
    if (!CanPlaySFX()) return;
    const Clip* clip = nullptr;
    // There is no default case: a value outside the enumeration, such as 6, leaves clip null and
    // ends in the empty Clip below, just as an unassigned weapon clip is passed on empty.
    switch (type) {
        case WeaponType::PISTOL:
            clip = &pistolSFX;
            break;
        case WeaponType::ASSAULT_RIFLE:
            clip = &assaultRifleSFX;
            break;
        case WeaponType::SMG:
            clip = &smgSFX;
            break;
        case WeaponType::ROCKET:
            clip = &rocketSFX;
            break;
        case WeaponType::SHOTGUN:
            clip = &shotgunSFX;
            break;
        case WeaponType::SNIPER:
            clip = &sniperSFX;
            break;
    }
    // Played even without a clip: the shared source is then silenced.
    PlayShared(clip ? *clip : Clip{}, shotVolume);
}

// Silenced shots have no volume of their own and follow shotVolume. An unassigned clip leaves the
// shared source playing what it had, unlike in PlayShotSFX.
void SFXManager::PlaySilencedShotSFX() {
    if (CanPlaySFX() && silencedShotSFX) PlayShared(silencedShotSFX, shotVolume);
}
void SFXManager::PlayDoorKickSFX() {
    if (CanPlaySFX() && doorKickSFX) PlayShared(doorKickSFX, doorKickVolume);
}
void SFXManager::PlayLiftGateSFX() {
    if (CanPlaySFX() && liftGateSFX) PlayShared(liftGateSFX, liftGateVolume);
}
void SFXManager::PlayGlassBreakSFX() {
    if (CanPlaySFX() && glassBreakSFX) PlayShared(glassBreakSFX, glassBreakVolume);
}
void SFXManager::PlayKickSFX() {
    if (CanPlaySFX() && kickSFX) PlayShared(kickSFX, kickVolume);
}
void SFXManager::PlayFinalShotSFX() {
    if (CanPlaySFX() && finalShotSFX) PlayShared(finalShotSFX, finalShotVolume);
}
// Uses the same source as PlayFinalShotSFX, so a hit sound that comes before the shot has finished
// replaces it.
void SFXManager::PlayFinalShotHitSFX() {
    if (CanPlaySFX() && finalShotHitSFX) PlayShared(finalShotHitSFX, finalShotHitVolume);
}
void SFXManager::PlayCollectSFX() {
    if (CanPlaySFX() && collectSFX) PlayShared(collectSFX, collectVolume);
}
// The explosion and enemy sounds go through PlayAt, as they can come from several places at once
// and would cut each other off on the shared source.
void SFXManager::PlayExplosionSFX(glm::vec3 position) {
    if (CanPlaySFX() && explosionSFX) PlayAt(explosionSFX, explosionVolume, position);
}
void SFXManager::PlayEnemyShotSFX(glm::vec3 position) {
    if (CanPlaySFX() && enemyShotSFX) PlayAt(enemyShotSFX, enemyShotVolume, position);
}
void SFXManager::PlayEnemyGruntSFX(glm::vec3 position) {
    if (CanPlaySFX() && enemyGruntSFX) PlayAt(enemyGruntSFX, enemyGruntVolume, position);
}

namespace {
// The numbers repeat the values of WeaponType by hand, so a new or renumbered weapon must be
// changed here as well as in the enumeration and in the switch of PlayShotSFX.
const pf::EnumRegistrar<WeaponType> weapon_type_names({{"PISTOL", 0},
                                                       {"ASSAULT_RIFLE", 1},
                                                       {"SMG", 2},
                                                       {"ROCKET", 3},
                                                       {"SHOTGUN", 4},
                                                       {"SNIPER", 5}});

// Registers the clips, volumes and operations by name. The three sounds that take a position are
// not among the operations, so a new non-positional sound needs an entry here while a positional
// one follows the others in being called from code.
const pf::ComponentRegistrar<SFXManager> sfx_manager_type(
    "SFXManager", [](pf::TypeBuilder<SFXManager>& t) {
        t.field("pistolSFX", &SFXManager::pistolSFX)
            .field("assaultRifleSFX", &SFXManager::assaultRifleSFX)
            .field("smgSFX", &SFXManager::smgSFX)
            .field("rocketSFX", &SFXManager::rocketSFX)
            .field("shotgunSFX", &SFXManager::shotgunSFX)
            .field("sniperSFX", &SFXManager::sniperSFX)
            .field("silencedShotSFX", &SFXManager::silencedShotSFX)
            .field("shotVolume", &SFXManager::shotVolume)
            .field("doorKickSFX", &SFXManager::doorKickSFX)
            .field("doorKickVolume", &SFXManager::doorKickVolume)
            .field("liftGateSFX", &SFXManager::liftGateSFX)
            .field("liftGateVolume", &SFXManager::liftGateVolume)
            .field("glassBreakSFX", &SFXManager::glassBreakSFX)
            .field("glassBreakVolume", &SFXManager::glassBreakVolume)
            .field("kickSFX", &SFXManager::kickSFX)
            .field("kickVolume", &SFXManager::kickVolume)
            .field("explosionSFX", &SFXManager::explosionSFX)
            .field("explosionVolume", &SFXManager::explosionVolume)
            .field("enemyShotSFX", &SFXManager::enemyShotSFX)
            .field("enemyShotVolume", &SFXManager::enemyShotVolume)
            .field("finalShotSFX", &SFXManager::finalShotSFX)
            .field("finalShotVolume", &SFXManager::finalShotVolume)
            .field("finalShotHitSFX", &SFXManager::finalShotHitSFX)
            .field("finalShotHitVolume", &SFXManager::finalShotHitVolume)
            .field("enemyGruntSFX", &SFXManager::enemyGruntSFX)
            .field("enemyGruntVolume", &SFXManager::enemyGruntVolume)
            .field("collectSFX", &SFXManager::collectSFX)
            .field("collectVolume", &SFXManager::collectVolume)
            .operation("PlayShotSFX", &SFXManager::PlayShotSFX)
            .operation("PlaySilencedShotSFX", &SFXManager::PlaySilencedShotSFX)
            .operation("PlayDoorKickSFX", &SFXManager::PlayDoorKickSFX)
            .operation("PlayLiftGateSFX", &SFXManager::PlayLiftGateSFX)
            .operation("PlayGlassBreakSFX", &SFXManager::PlayGlassBreakSFX)
            .operation("PlayKickSFX", &SFXManager::PlayKickSFX)
            .operation("PlayFinalShotSFX", &SFXManager::PlayFinalShotSFX)
            .operation("PlayFinalShotHitSFX", &SFXManager::PlayFinalShotHitSFX)
            .operation("PlayCollectSFX", &SFXManager::PlayCollectSFX);
    });
}  // namespace
