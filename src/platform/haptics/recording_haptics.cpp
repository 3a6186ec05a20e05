/*
 * Logs each start and stop with the backend's own clock and plays patterns against advanced time,
 * without a device.
 */
#include "platform/haptics/recording_haptics.h"

namespace pf::haptics {

void RecordingHaptics::start(const HapticRequest& request) {
    records_.push_back({HapticRecord::Kind::Start, request, time_});
    pattern_ = request.pattern;
    playing_ = true;
    elapsed_ = 0.0;
    duration_ = pattern_.duration();
}

void RecordingHaptics::stop() {
    records_.push_back({HapticRecord::Kind::Stop, {}, time_});
    playing_ = false;
}

void RecordingHaptics::advance(double seconds) {
    if (!(seconds > 0.0)) return;
    // The clock runs while idle too, so record times stay comparable.
    time_ += seconds;
    if (playing_) {
        elapsed_ += seconds;
        // A pattern that runs out leaves no Stop record.
        if (elapsed_ >= duration_) playing_ = false;
    }
}

HapticPoint RecordingHaptics::current() const {
    if (!is_playing()) return {};
    return pattern_.sample(static_cast<float>(elapsed_));
}

}  // namespace pf::haptics
