// Headless vibration device: feels nothing, keeps the recent starts and stops for tests (a ring,
// with the count of all) and plays each pattern for its duration of advanced time. Main thread.
#pragma once

#include "platform/core/recent_records.h"
#include "platform/haptics/haptic_backend.h"

namespace pf::haptics {

struct HapticRecord {
    enum class Kind { Start, Stop };
    Kind kind = Kind::Start;
    HapticRequest request;  // Start only
    double at = 0.0;        // backend time in seconds
};

class RecordingHaptics : public HapticBackend {
public:
    std::string_view name() const override { return "recording"; }
    void start(const HapticRequest& request) override;
    void stop() override;
    bool is_playing() const override { return playing_ && elapsed_ < duration_; }
    void advance(double seconds) override;

    const RecentRecords<HapticRecord>& records() const { return records_; }
    void clear() { records_.clear(); }
    // What the device would feel now (amplitude 0 when idle).
    HapticPoint current() const;

private:
    RecentRecords<HapticRecord> records_;
    HapticPattern pattern_;
    bool playing_ = false;
    double elapsed_ = 0.0;
    double duration_ = 0.0;
    double time_ = 0.0;
};

}  // namespace pf::haptics
