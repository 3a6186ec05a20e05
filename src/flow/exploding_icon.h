// A coin icon that bursts to a random spot near where it appeared, waits, then flies straight to
// the coin counter and pays its coins on arrival (the frame it passes the target), exactly once.
// An icon destroyed in flight (a scene reload) still pays what it carried. Screen pixels,
// pixels per second, seconds of game time. Behaviour; main thread only.
#pragma once

#include <string>

#include "platform/core/behaviour.h"

class ExplodingIcon : public pf::Behaviour {
public:
    float tweenSpeed = 1200;         // pixels per second towards the target
    std::string targetName;          // among the parent's children; its first child is the target
    float explodeMaxDistance = 80;   // largest sideways and upward burst offset, pixels
    float explodeSpeed = 4;          // burst progress per second
    float delayBeforeTween = 0.15f;  // seconds between burst and flight

    // Starts the burst and flight if the icon is active; it pays cashValue coins on arrival.
    // A second call while one flight runs does nothing.
    void Init(int cashValue);
    void OnDestroy() override;

    bool Paid() const { return _paid; }
    bool InFlight() const { return _started && !_paid; }

private:
    pf::Routine BurstAndFly(int cashValue);
    void Pay();

    int _cashValue = 0;
    bool _started = false;
    bool _paid = false;
};
