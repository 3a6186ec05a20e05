// Watches network reachability while its scene runs: when the network goes, the game freezes
// (time scale 0) behind the no-connection window; when it comes back, the window closes with its
// transition and the game runs again (time scale 1). Checks every `connectionCheckDelay` real
// seconds while connected, every second while offline. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class Object;
class ScaleTransition;
}  // namespace pf

class InternetConnectionChecker : public pf::Behaviour {
public:
    float connectionCheckDelay = 10;  // real seconds between checks while connected
    pf::Ref<pf::Object> noConnectionWindow;

    void Awake() override;
    void ShowWindow();
    void CloseWindow();

    bool IsConnected() const { return _isConnected; }
    float CurrentDelay() const { return _delay; }

private:
    pf::Routine CheckLoop();
    pf::Routine CloseRoutine();

    pf::Ref<pf::ScaleTransition> _scaleTransition;
    bool _isConnected = true;
    float _delay = 10;
};
