// Chooses the audio device at start: the mixer, or the recording backend when running headless
// or when the device cannot open (then one line "sound is off: <reason>" is logged). Main thread.
#pragma once

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer_backend.h"

namespace pf::audio {

struct AudioStartOptions {
    bool headless = false;  // record only, never touch the device
    MixerOptions mixer;
};

std::unique_ptr<AudioBackend> open_audio_backend(const AudioStartOptions& options);

}  // namespace pf::audio
