/*
 * Plays a pattern on a controller by sampling it as time advances and sending two motor strengths
 * to SDL. start() sends at once; advance() then sends only when a strength has changed enough or
 * the last command needs renewing, and ends the pattern through stop(). open() takes a reference
 * on SDL's controller subsystem, which the destructor gives back.
 */
#include "platform/haptics/rumble_haptics.h"

#include <algorithm>
#include <cmath>

namespace pf::haptics {

namespace {
// Each rumble command lasts this long and is renewed before it runs out, so a stalled game
// never leaves the motors running.
constexpr Uint32 kCommandMs = 120;
// Half the command's length, which leaves room for a late frame. At 60 frames a second a steady
// level is resent every fourth frame, after about 67 ms.
constexpr double kRenewSeconds = 0.06;
}  // namespace

std::unique_ptr<RumbleHaptics> RumbleHaptics::open(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c == nullptr) continue;
        if (SDL_GameControllerHasRumble(c))
            return std::unique_ptr<RumbleHaptics>(new RumbleHaptics(c));
        SDL_GameControllerClose(c);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    reason = "no game controller that can rumble";
    return nullptr;
}

RumbleHaptics::~RumbleHaptics() {
    SDL_GameControllerRumble(controller_, 0, 0, 0);
    SDL_GameControllerClose(controller_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void RumbleHaptics::motors(const HapticPoint& p, float& low, float& high) {
    float a = std::clamp(p.amplitude, 0.0f, 1.0f);
    float f = std::clamp(p.frequency, 0.0f, 1.0f);
    // Mid frequencies drive both motors fully; the ends favour one.
    low = a * std::min(1.0f, 2.0f * (1.0f - f));
    // With amplitude 0.8, frequency 0.25 gives low 0.8 and high 0.4.
    high = a * std::min(1.0f, 2.0f * f);
}

void RumbleHaptics::send(float low, float high) {
    auto level = [](float v) {
        return static_cast<Uint16>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
    };
    SDL_GameControllerRumble(controller_, level(low), level(high), kCommandMs);
    sent_low_ = low;
    sent_high_ = high;
    since_sent_ = 0.0;
}

void RumbleHaptics::start(const HapticRequest& request) {
    pattern_ = request.pattern;
    playing_ = pattern_.duration() > 0.0f;
    elapsed_ = 0.0;
    float low = 0, high = 0;
    // An empty pattern, or one whose first point is later than 0, samples as amplitude 0 here and
    // so silences the previous pattern.
    motors(pattern_.sample(0.0f), low, high);
    send(low, high);
}

void RumbleHaptics::stop() {
    playing_ = false;
    send(0.0f, 0.0f);
}

void RumbleHaptics::advance(double seconds) {
    if (!playing_ || !(seconds > 0.0)) return;
    elapsed_ += seconds;
    since_sent_ += seconds;
    if (elapsed_ >= pattern_.duration()) {
        stop();
        return;
    }
    float low = 0, high = 0;
    motors(pattern_.sample(static_cast<float>(elapsed_)), low, high);
    // Compared with the strengths last sent, not the last frame's, so a slow ramp still adds up to
    // a change.
    if (std::abs(low - sent_low_) > 0.02f || std::abs(high - sent_high_) > 0.02f ||
        since_sent_ >= kRenewSeconds)
        send(low, high);
}

}  // namespace pf::haptics
