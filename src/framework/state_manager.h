// The one current screen state of the running engine and its change announcements. Static
// holder, main thread only; survives scene loads, back to Menu with no subscribers when an
// engine starts or ends.
#pragma once

#include "framework/multicast.h"
#include "framework/state.h"
#include "platform/core/scoped_state.h"

namespace Tarsel {

class StateManager {
public:
    static State currentState;
    static Multicast<State> stateChanged;
    // Ignored when `state` is already current; otherwise sets it, then calls every subscriber.
    static void SetState(State state);

private:
    static void Reset();
    static pf::ScopedState scope_;
};

}  // namespace Tarsel
