// The audio service as part of the engine frame: owns the AudioSystem (device or recording) and
// the clip library, places the listener and every AudioSource once per frame and advances the
// mix with real time. One at a time (static current()); main thread only. Positions in metres.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/mixer_backend.h"
#include "platform/core/engine_system.h"

namespace pf {

class Engine;

struct AudioEngineOptions {
    // Record only, never touch the device. Unset: the engine's own headless flag.
    enum class Device { FromEngine, Headless, Real };
    Device device = Device::FromEngine;
    audio::MixerOptions mixer;
    // Synthesise every sound of the sounds folder at start, so the first playback never waits.
    // Otherwise sounds are made when first asked for.
    bool preload = false;
};

class AudioEngineSystem : public EngineSystem {
public:
    // Registers itself with `engine` and becomes current(); unregisters when destroyed.
    explicit AudioEngineSystem(Engine& engine, AudioEngineOptions options = {});
    ~AudioEngineSystem() override;
    AudioEngineSystem(const AudioEngineSystem&) = delete;
    AudioEngineSystem& operator=(const AudioEngineSystem&) = delete;

    static AudioEngineSystem* current();
    // Changes with every system made; sources made under another system are stale.
    std::uint64_t epoch() const { return epoch_; }

    audio::AudioSystem& audio() { return audio_; }
    audio::ClipLibrary& clips() { return clips_; }
    // The recording backend in headless runs and tests, else null.
    audio::RecordingBackend* recording() { return audio_.recording(); }

    // A clip by library name ("glass_break") or data path ("sounds/glass_break",
    // "sounds/glass_break.wav"), made from the packaged files on first use. Null, with `error`
    // naming what was looked for, when there is none or it does not load.
    audio::ClipPtr clip(std::string_view name, std::string* error = nullptr);
    // Loads every .json and .wav in `folder` of the data root ("sounds"); returns how many
    // loaded and logs a warning for each that did not.
    std::size_t preload(const std::filesystem::path& data_root, std::string_view folder = "sounds");

    // Places listener and sources and advances the mix (the engine's render phase).
    void render() override;

    // The files a sound name may come from, in the order they are tried.
    static std::vector<std::string> candidate_paths(std::string_view name);

private:
    Engine& engine_;
    audio::AudioSystem audio_;
    audio::ClipLibrary clips_;
    std::uint64_t epoch_;
};

}  // namespace pf
