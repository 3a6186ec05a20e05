/*
 * Turns each play call into a HapticRequest holding the finished pattern and hands it to the
 * single backend. The on/off switch is checked here, before a request is made, so backends know
 * nothing of it. Stopping and time updates bypass the switch.
 */
#include "platform/haptics/haptics.h"

#include <algorithm>
#include <cmath>

#include "platform/haptics/recording_haptics.h"
#include "platform/haptics/rumble_haptics.h"
#include "platform/log/log.h"

namespace pf::haptics {

namespace {
float unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

// A null backend becomes a recording one, so the other methods can use backend_ without a check.
Haptics::Haptics(std::unique_ptr<HapticBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = std::make_unique<RecordingHaptics>();
}

Haptics::~Haptics() {
    if (backend_->is_playing()) backend_->stop();
}

RecordingHaptics* Haptics::recording() {
    return dynamic_cast<RecordingHaptics*>(backend_.get());
}

void Haptics::set_enabled(bool enabled) {
    // Only a change from on to off stops the device.
    if (enabled_ && !enabled && backend_->is_playing()) backend_->stop();
    enabled_ = enabled;
}

void Haptics::play_preset(Preset preset) {
    if (!enabled_ || preset == Preset::None) return;
    HapticRequest r;
    r.kind = HapticRequest::Kind::Preset;
    r.preset = preset;
    r.pattern = preset_pattern(preset);
    backend_->start(r);
}

void Haptics::play_clip(const HapticClip& clip) {
    if (!enabled_ || clip.pattern.points.empty()) return;
    HapticRequest r;
    r.kind = HapticRequest::Kind::Clip;
    r.clip = clip.name;
    r.pattern = clip.pattern;
    backend_->start(r);
}

void Haptics::play_constant(float amplitude, float frequency, float duration) {
    // Written as !(duration > 0) so that NaN is refused too; infinity needs the separate test.
    if (!enabled_ || !(duration > 0.0f) || !std::isfinite(duration)) return;
    HapticRequest r;
    r.kind = HapticRequest::Kind::Constant;
    r.amplitude = unit(amplitude);
    r.frequency = unit(frequency);
    r.duration = duration;
    r.pattern = HapticPattern::constant(r.amplitude, r.frequency, duration);
    backend_->start(r);
}

void Haptics::stop() {
    backend_->stop();
}

std::unique_ptr<HapticBackend> open_haptic_backend(bool headless) {
    if (headless) return std::make_unique<RecordingHaptics>();
    std::string reason;
    // When open() returns null it has filled in reason, which the log line below reports.
    if (auto rumble = RumbleHaptics::open(reason)) return rumble;
    pf::log("vibration is recorded only: " + reason);
    return std::make_unique<RecordingHaptics>();
}

}  // namespace pf::haptics
