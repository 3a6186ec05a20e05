// The game's vibration service: presets, authored clips and constant patterns over the device
// chosen at start (controller rumble, or recording when headless or none is connected), behind
// one on/off switch. Seconds; amplitudes and frequencies 0..1. Owns its backend. Main thread.
#pragma once

#include <memory>

#include "platform/haptics/haptic_backend.h"
#include "platform/haptics/haptic_clip.h"
#include "platform/haptics/haptic_preset.h"

namespace pf::haptics {

class RecordingHaptics;

class Haptics {
public:
    explicit Haptics(std::unique_ptr<HapticBackend> backend);
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    HapticBackend& backend() { return *backend_; }
    // The recording backend when that is the one in use, else null.
    RecordingHaptics* recording();

    // While off, nothing starts; switching off stops what is playing.
    void set_enabled(bool enabled);
    bool enabled() const { return enabled_; }

    // Each start replaces what is playing. Preset::None plays nothing.
    void play_preset(Preset preset);
    void play_clip(const HapticClip& clip);
    // amplitude and frequency are clamped to 0..1; a duration of 0 or less plays nothing.
    void play_constant(float amplitude, float frequency, float duration);
    // Stops whatever plays, whether or not haptics are enabled.
    void stop();
    bool is_playing() const { return backend_->is_playing(); }

    // Once per frame with the real frame time.
    void update(double real_seconds) { backend_->advance(real_seconds); }

private:
    std::unique_ptr<HapticBackend> backend_;
    bool enabled_ = true;
};

// Rumble on the first controller that can, else recording. Headless runs always record.
std::unique_ptr<HapticBackend> open_haptic_backend(bool headless);

}  // namespace pf::haptics
