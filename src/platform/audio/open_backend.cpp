/*
 * Gives the caller a usable backend either way: a device that cannot open costs a warning and the
 * sound, not a null pointer, and headless runs return before the mixer is tried.
 */
#include "platform/audio/open_backend.h"

#include "platform/audio/recording_backend.h"
#include "platform/log/log.h"

namespace pf::audio {

std::unique_ptr<AudioBackend> open_audio_backend(const AudioStartOptions& options) {
    if (options.headless) return std::make_unique<RecordingBackend>();
    std::string error;
    if (auto mixer = MixerBackend::open(options.mixer, error)) return mixer;
    pf::log_warning("sound is off: " + (error.empty() ? std::string("unknown reason") : error));
    return std::make_unique<RecordingBackend>();
}

}  // namespace pf::audio
