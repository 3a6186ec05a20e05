/*
 * Plays named sounds by giving each playback a child object with its own AudioSource. A copy is
 * tracked in the sound's source list, which Stop and the queries use, and, unless it loops, in
 * _expiries, from which Update destroys it when its time is up. Playing, Stop and the queries look
 * the sound up and then prune its list, so a sound counts as playing as long as a copy's object
 * exists, including the short linger after the clip. Looping copies get no expiry and stay until
 * they are stopped or their object is destroyed.
 */
#include "voxel_sound/sound_manager.h"

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scoped_state.h"
#include "platform/core/transform.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

SoundManager* SoundManager::instance = nullptr;
namespace {
// The manager of the loaded scene: none between scenes and engines.
const pf::ScopedState instance_scope(pf::StateLifetime::Scene, [] { SoundManager::instance = nullptr; });
}  // namespace

namespace {
// A copy's object outlives its clip by this much, so the tail is never cut.
constexpr double kLinger = 0.1;
}  // namespace

void SoundManager::Awake() {
    instance = this;
}

void SoundManager::OnDestroy() {
    // If another manager woke before this one is destroyed, instance already points to it and must
    // not be cleared.
    if (instance == this) instance = nullptr;
}

Sound* SoundManager::Find(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    pf::log_warning("Sound whit name " + name + " not found!");
    return nullptr;
}

void SoundManager::Prune(Sound& sound) {
    // Going from the end, an erase shifts only entries already visited. The test comes before the
    // decrement, so three entries are visited as 2, 1, 0 and an empty list not at all.
    for (std::size_t i = sound.source.size(); i-- > 0;)
        if (!sound.source[i]) sound.source.erase(sound.source.begin() + std::ptrdiff_t(i));
}

// Callers pass the final volume and pitch, with scaling and randomness already applied. Without a
// current engine nothing is made and the sound's owner tag stays as it was.
void SoundManager::Spawn(Sound& sound, const std::string& auth, bool at_world,
                         const glm::vec3& position, float volume, float pitch, bool full3d) {
    pf::Engine* engine = pf::Engine::current();
    if (!engine) return;
    pf::Object* copy = engine->world().create_object(sound.name + " source", &object());
    if (at_world)
        copy->transform().set_position(position);
    else
        copy->transform().set_local_position(glm::vec3(0.0f));
    copy->transform().set_rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    pf::AudioSource* src = copy->add_component<pf::AudioSource>();
    // Playback starts with the explicit play() below, after the clip and its settings are in
    // place.
    src->play_on_awake = false;
    sound.source.emplace_back(src);
    src->clip = sound.clip;
    src->volume = volume;
    src->pitch = pitch;
    src->loop = sound.loop;
    src->group = sound.group;
    src->max_distance = sound.maxDis;
    // 1 is full 3D placement, 0 plays flat. The Play forms without a position pass false, even for
    // a sound with use3Daudio set.
    src->spatial_blend = full3d ? 1.0f : 0.0f;
    // There is one tag per sound, not per copy: after A and then B play it, Stop for A does
    // nothing and Stop for B removes both copies.
    sound.auth = auth;
    src->play();
    if (!sound.loop) {
        // A 2 s clip started at game time 10 is due at 12.1; without a clip the copy is due after
        // 0.1 s.
        const double length = sound.clip ? sound.clip->length_seconds() : 0.0;
        _expiries.push_back({pf::Ref<pf::Object>(copy), pf::Time::time() + length + kLinger});
    }
}

void SoundManager::Play(const std::string& name, const std::string& auth) {
    Sound* s = Find(name);
    if (!s) return;
    Prune(*s);
    Spawn(*s, auth, false, glm::vec3(0.0f), s->volume, s->pitch, false);
}

void SoundManager::Play(const std::string& name, const std::string& auth, bool ignoreExisting) {
    Sound* s = Find(name);
    if (!s) return;
    Prune(*s);
    // This relies on the prune above: a reference to a destroyed copy would keep the list
    // non-empty and block the sound.
    if (!ignoreExisting && !s->source.empty()) return;
    Spawn(*s, auth, false, glm::vec3(0.0f), s->volume, s->pitch, false);
}

void SoundManager::Play(const std::string& name, const std::string& auth, bool ignoreExisting,
                        glm::vec3 position, bool pitchRandomize, float volumescale) {
    Sound* s = Find(name);
    if (!s) return;
    Prune(*s);
    if (!ignoreExisting && !s->source.empty()) return;
    // With pitch 1 and pitchRandomize 0.1 the range runs from 0.9 to 1.1.
    const float pitch = pitchRandomize ? pf::Random::range(s->pitch - s->pitchRandomize,
                                                           s->pitch + s->pitchRandomize)
                                       : s->pitch;
    Spawn(*s, auth, true, position, s->volume * volumescale, pitch, s->use3Daudio);
}

// Clearing the list makes IsPlaying false at once. The copies' entries in _expiries stay behind,
// and Update drops them when it finds their objects gone.
void SoundManager::StopCopies(Sound& sound) {
    pf::Engine* engine = pf::Engine::current();
    for (auto& ref : sound.source)
        if (pf::AudioSource* src = ref.get()) {
            src->stop();
            if (engine) engine->world().destroy(&src->object());
        }
    sound.source.clear();
}

void SoundManager::Stop(const std::string& name) {
    Sound* s = Find(name);
    if (!s) return;
    Prune(*s);
    StopCopies(*s);
}

void SoundManager::Stop(const std::string& name, const std::string& auth) {
    Sound* s = Find(name);
    if (!s) return;
    Prune(*s);
    if (s->auth != auth) return;
    StopCopies(*s);
}

bool SoundManager::IsPlaying(const std::string& name) {
    Sound* s = Find(name);
    if (!s) return false;
    Prune(*s);
    return !s->source.empty();
}

bool SoundManager::IsPlayingArray(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        Sound* s = Find(name);
        if (!s) return false;
        Prune(*s);
        // Names after the first playing one are not looked up, so an unknown name gives false only
        // if no earlier name plays.
        if (!s->source.empty()) return true;
    }
    return false;
}

void SoundManager::Update() {
    if (_expiries.empty()) return;
    pf::Engine* engine = pf::Engine::current();
    const double now = pf::Time::time();
    std::erase_if(_expiries, [&](const Expiry& e) {
        pf::Object* o = e.object.get();
        if (!o) return true;
        // The tiny tolerance keeps rounding in the summed times from holding a due copy for one
        // more frame.
        if (now + 1e-9 < e.at) return false;
        if (engine) engine->world().destroy(o);
        return true;
    });
}

namespace {
// The source list is not registered, as it holds references to live copies.
const pf::RecordRegistrar<Sound> sound_type("Sound", [](pf::TypeBuilder<Sound>& t) {
    t.field("name", &Sound::name)
        .field("clip", &Sound::clip)
        .field("auth", &Sound::auth)
        .field("volume", &Sound::volume)
        .field("pitch", &Sound::pitch)
        .field("loop", &Sound::loop)
        .field("use3Daudio", &Sound::use3Daudio)
        .field("maxDis", &Sound::maxDis)
        .field("pitchRandomize", &Sound::pitchRandomize)
        .field("group", &Sound::group);
});

const pf::ComponentRegistrar<SoundManager> sound_manager_type(
    "SoundManager", [](pf::TypeBuilder<SoundManager>& t) {
        // Stop is overloaded, so the cast is needed to pick the form that takes only a name.
        t.field("sounds", &SoundManager::sounds)
            .operation("Stop", static_cast<void (SoundManager::*)(const std::string&)>(
                                   &SoundManager::Stop));
    });
}  // namespace
