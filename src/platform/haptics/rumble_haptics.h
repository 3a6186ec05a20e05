// Vibration on a game controller's rumble motors through SDL: the pattern is sampled every frame
// and sent to the low (slow) and high (sharp) motors by frequency. Owns the controller handle.
// Main thread; SDL events must be pumped by the application.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/haptics/haptic_backend.h"

namespace pf::haptics {

class RumbleHaptics : public HapticBackend {
public:
    // Opens the first connected controller that can rumble; null with `reason` otherwise.
    static std::unique_ptr<RumbleHaptics> open(std::string& reason);
    ~RumbleHaptics() override;
    RumbleHaptics(const RumbleHaptics&) = delete;
    RumbleHaptics& operator=(const RumbleHaptics&) = delete;

    std::string_view name() const override { return "rumble"; }
    void start(const HapticRequest& request) override;
    void stop() override;
    bool is_playing() const override { return playing_; }
    void advance(double seconds) override;

    // Motor strengths 0..1 for a pattern sample.
    static void motors(const HapticPoint& p, float& low, float& high);

private:
    explicit RumbleHaptics(SDL_GameController* controller) : controller_(controller) {}
    void send(float low, float high);

    SDL_GameController* controller_;
    HapticPattern pattern_;
    bool playing_ = false;
    double elapsed_ = 0.0;
    double since_sent_ = 0.0;
    float sent_low_ = -1.0f, sent_high_ = -1.0f;
};

}  // namespace pf::haptics
