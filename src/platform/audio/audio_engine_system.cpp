/*
 * Ties sound playback to the engine frame and turns sound names into clips. A name expands to
 * candidate paths, the first readable file goes into the clip library, and later requests for the
 * same stem are answered from there. Construction registers the system with the engine and makes
 * it current, which is how asset loading finds it. Each render places the listener, then syncs the
 * sources, then updates the mix, so the mix works with this frame's poses.
 */
#include "platform/audio/audio_engine_system.h"

#include <algorithm>
#include <system_error>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/open_backend.h"
#include "platform/content/asset_cache.h"
#include "platform/content/content_files.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/files/packaged_files.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace pf {

namespace {

// The most recently made system still alive in this role; not owned.
AudioEngineSystem* g_current = nullptr;
// Incremented before use, so the first system gets 1 and a source's initial epoch of 0 matches
// none.
std::uint64_t g_epochs = 0;

// A dot counts only after the last slash: "a.b/c" has no extension, "a/b.wav" has one.
bool has_extension(std::string_view name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

// Reads the first existing candidate file of `name` into `lib`; the clip or null with `error`.
audio::ClipPtr load_into(audio::ClipLibrary& lib, std::string_view name, std::string* error) {
    // Lookups go by stem, so a clip that is already loaded comes back without reading a file.
    const std::string stem = audio::ClipLibrary::clip_name_of(name);
    if (auto c = lib.find(stem)) return c;
    const auto paths = AudioEngineSystem::candidate_paths(name);
    for (const std::string& path : paths) {
        std::string read_error;
        auto bytes = read_content_text(path, read_error);
        // An unreadable candidate passes the turn to the next path. One that reads but does not
        // load ends the search with its error, so a broken .json is not hidden by a .wav of the
        // same name.
        if (!bytes) continue;
        if (lib.add_file(path, *bytes)) return lib.find(stem);
        if (error) *error = lib.errors().empty() ? path + ": does not load" : lib.errors().back();
        return nullptr;
    }
    if (error)
        *error = "no sound \"" + std::string(name) + "\" (looked for " + join(paths, " and ") + ")";
    return nullptr;
}

// AssetRef<AudioClip> fields name sounds; with an audio system running they share its clips.
std::shared_ptr<const void> load_clip_asset(const std::string& name, LoadContext& ctx) {
    std::string error;
    audio::ClipPtr clip;
    if (AudioEngineSystem* sys = AudioEngineSystem::current()) {
        clip = sys->clip(name, &error);
    } else {
        // Without a running system the library is temporary; the returned shared pointer keeps the
        // clip alive after it is gone.
        audio::ClipLibrary lib;
        clip = load_into(lib, name, &error);
    }
    if (!clip) ctx.error(error);
    return clip;
}

// Initialising this constant performs the registration, before any system has to exist.
const bool clip_loader_registered = [] {
    register_asset_loader(typeid(audio::AudioClip), load_clip_asset);
    return true;
}();

}  // namespace

// "glass_break" gives "sounds/glass_break.json", then "sounds/glass_break.wav". A name with a
// slash keeps its folder, and one with an extension yields just that single path.
std::vector<std::string> AudioEngineSystem::candidate_paths(std::string_view name) {
    const std::string n(name);
    const bool in_folder = n.find('/') != std::string::npos;
    const std::string base = in_folder ? n : "sounds/" + n;
    if (has_extension(n)) return {base};
    return {base + ".json", base + ".wav"};
}

AudioEngineSystem::AudioEngineSystem(Engine& engine, AudioEngineOptions options)
    : engine_(engine),
      audio_(audio::open_audio_backend(
          audio::AudioStartOptions{options.device == AudioEngineOptions::Device::Headless ||
                                       (options.device == AudioEngineOptions::Device::FromEngine &&
                                        engine.options().headless),
                                   options.mixer})),
      epoch_(++g_epochs) {
    (void)clip_loader_registered;
    g_current = this;
    engine_.add_system(this);
    if (options.preload) {
        const std::filesystem::path root = engine.options().data_dir.empty()
                                               ? PackagedFiles::default_root()
                                               : std::filesystem::path(engine.options().data_dir);
        preload(root);
    }
}

AudioEngineSystem::~AudioEngineSystem() {
    // Leaves the engine first, so no further frame is rendered through a system that is shutting
    // down.
    engine_.remove_system(this);
    audio_.stop_all();
    // A newer system may have become current in the meantime and must stay so.
    if (g_current == this) g_current = nullptr;
}

AudioEngineSystem* AudioEngineSystem::current() {
    return g_current;
}

audio::ClipPtr AudioEngineSystem::clip(std::string_view name, std::string* error) {
    if (name.empty()) {
        if (error) *error = "no sound named (empty name)";
        return nullptr;
    }
    return load_into(clips_, name, error);
}

std::size_t AudioEngineSystem::preload(const std::filesystem::path& data_root,
                                       std::string_view folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads report failures in ec instead of throwing, and ec is tested before
    // the iterator is used.
    for (auto it = std::filesystem::directory_iterator(data_root / folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const auto ext = it->path().extension().string();
        if (it->is_regular_file(ec) && (ext == ".json" || ext == ".wav"))
            files.push_back(it->path().filename().string());
    }
    // A failure partway through the listing also lands here, so names already collected are not
    // loaded.
    if (ec) {
        log_warning("sounds: cannot list " + (data_root / folder).string() + ": " + ec.message());
        return 0;
    }
    // Directory order is unspecified. Sorting makes the load order repeatable and puts x.json
    // ahead of x.wav, the same preference as candidate_paths.
    std::sort(files.begin(), files.end());
    std::size_t loaded = 0;
    for (const std::string& file : files) {
        const std::string path = std::string(folder) + "/" + file;
        // Clips already in the library are skipped and do not add to the returned count.
        if (clips_.contains(audio::ClipLibrary::clip_name_of(path))) continue;
        std::string error;
        auto bytes = read_content_text(path, error);
        if (!bytes) {
            log_warning("sounds: " + error);
            continue;
        }
        if (clips_.add_file(path, *bytes))
            ++loaded;
        else if (!clips_.errors().empty())
            log_warning("sounds: " + clips_.errors().back());
    }
    return loaded;
}

void AudioEngineSystem::render() {
    // With no active listener the last pose set stays in force.
    if (AudioListener* l = AudioListener::active_listener())
        audio_.set_listener(l->transform().position(), l->transform().rotation());
    for (AudioSource* s : AudioSource::all()) s->sync();
    // Unscaled time keeps the mix advancing at real speed when game time is slowed or stopped.
    audio_.update(Time::unscaled_delta_time());
}

}  // namespace pf
