// Panels bound to screen states, and the controller that wires them. Behaviours on interface
// objects; main thread only.
#pragma once

#include <vector>

#include "framework/state.h"
#include "platform/core/behaviour.h"

namespace Tarsel::UI {

class Panel : public pf::Behaviour {
public:
    virtual void Init() {}
    virtual void Reset() {}
};

// Active exactly in one state.
class ActivateOnStatePanel : public Panel {
public:
    void Init() override;
    void Reset() override;
    virtual void OnStateChanged(State state);
    State _state = State::Menu;
};

// Active in any of a set of states; hidden when the set is empty.
class ActivateOnMultipleStatesPanel : public Panel {
public:
    void Init() override;
    void Reset() override;
    virtual void OnStateChanged(State state);
    std::vector<State> _states;
};

// On the parent of the panels: wires the direct children's panels when created, unwires them
// when destroyed.
class PanelController : public pf::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
};

// Sets its state each time its object becomes active.
class SetStateOnEnable : public pf::Behaviour {
public:
    void OnEnable() override;
    State _state = State::Game;
};

}  // namespace Tarsel::UI
