// A coin icon that glides from where it appeared to the coin counter over 1 / tweenSpeed
// seconds and pays its coins the frame it arrives, exactly once (also when it is destroyed on
// the way, as by a scene reload). Screen pixels, seconds of game time. Behaviour; main thread
// only.
#pragma once

#include <string>

#include "platform/core/behaviour.h"

class TweeningIcon : public pf::Behaviour {
public:
    float tweenSpeed = 2;    // flight progress per second
    std::string targetName;  // among the parent's children; its first child is the target

    // The flight; pays cashValue coins on arrival. A second call while one runs does nothing.
    void HandleTween(int cashValue);
    void Init(int cashValue) { HandleTween(cashValue); }
    void OnDestroy() override;

    bool Paid() const { return _paid; }
    bool InFlight() const { return _started && !_paid; }

private:
    pf::Routine Fly();
    void Pay();

    int _cashValue = 0;
    bool _started = false;
    bool _paid = false;
};
