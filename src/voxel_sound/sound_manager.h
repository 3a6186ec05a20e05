// The voxel destruction's own sound player: a table of named sounds, each playback on its own
// short-lived child object with an AudioSource, so copies of one sound overlap. Volumes are
// linear gains, pitch a playback-rate factor, distances metres, lifetimes game seconds.
// Behaviour, one per scene (static instance); main thread only.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

// One entry of the table; everything but `source` and `auth` is authored.
struct Sound {
    using pf_record = void;
    std::string name;  // the lookup key
    pf::AssetRef<pf::audio::AudioClip> clip;
    std::vector<pf::Ref<pf::AudioSource>> source;  // copies playing now
    std::string auth;                              // owner tag of the last Play
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool use3Daudio = false;
    float maxDis = 500.0f;        // distance at which the sound has faded out
    float pitchRandomize = 0.0f;  // half-width of the random pitch range
    std::string group;            // audio volume group
};

class SoundManager : public pf::Behaviour {
public:
    static SoundManager* instance;
    std::vector<Sound> sounds;

    // A new copy at the manager's position.
    void Play(const std::string& name, const std::string& auth);
    // As above; with ignoreExisting false nothing happens while a copy still plays.
    void Play(const std::string& name, const std::string& auth, bool ignoreExisting);
    // At a world position, volume × volumescale, optionally random pitch, and full 3D placement
    // when the sound uses 3D audio.
    void Play(const std::string& name, const std::string& auth, bool ignoreExisting,
              glm::vec3 position, bool pitchRandomize, float volumescale);
    // Stops and removes every copy (the second form only when `auth` played it last).
    void Stop(const std::string& name);
    void Stop(const std::string& name, const std::string& auth);
    bool IsPlaying(const std::string& name);
    // Whether any named sound plays; false at the first unknown name.
    bool IsPlayingArray(const std::vector<std::string>& names);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // First sound of that name, or null after the "not found" warning.
    Sound* Find(const std::string& name);
    // Forgets copies whose objects are gone.
    static void Prune(Sound& sound);
    void Spawn(Sound& sound, const std::string& auth, bool at_world, const glm::vec3& position,
               float volume, float pitch, bool full3d);
    void StopCopies(Sound& sound);

    struct Expiry {
        pf::Ref<pf::Object> object;
        double at;  // game time
    };
    std::vector<Expiry> _expiries;
};
