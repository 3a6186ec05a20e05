// The one current screen state of the process and its change announcements. Static holder,
// main thread only; survives scene loads (tests may reset it).
#pragma once

#include "framework/multicast.h"
#include "framework/state.h"

namespace Tarsel {

class StateManager {
public:
    static State currentState;
    static Multicast<State> stateChanged;
    // Ignored when `state` is already current; otherwise sets it, then calls every subscriber.
    static void SetState(State state);
    static void ResetForTests();  // back to Menu with no subscribers
};

}  // namespace Tarsel
