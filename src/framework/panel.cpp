/*
 * Shows and hides interface objects as the screen state changes. PanelController calls Init on its
 * children's panels, which apply the current state and subscribe to later ones, and calls Reset on
 * destruction to end those subscriptions. SetStateOnEnable works from the other side, pushing its
 * own state into StateManager.
 */
#include "framework/panel.h"

#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"

namespace Tarsel::UI {

void ActivateOnStatePanel::Init() {
    // Subscribing does not itself run the callback, so the current state is applied by hand;
    // otherwise the panel would keep its old visibility until the next change.
    OnStateChanged(StateManager::currentState);
    StateManager::stateChanged.subscribe(
        this, [this](State s) { OnStateChanged(s); }, this);
}

// Uses the same key, this, that Init subscribed with.
void ActivateOnStatePanel::Reset() { StateManager::stateChanged.unsubscribe(this); }

void ActivateOnStatePanel::OnStateChanged(State state) { object().set_active(state == _state); }

void ActivateOnMultipleStatesPanel::Init() {
    OnStateChanged(StateManager::currentState);
    StateManager::stateChanged.subscribe(
        this, [this](State s) { OnStateChanged(s); }, this);
}

void ActivateOnMultipleStatesPanel::Reset() { StateManager::stateChanged.unsubscribe(this); }

void ActivateOnMultipleStatesPanel::OnStateChanged(State state) {
    // The first match shows the object and returns, so duplicates in _states are harmless and an
    // empty list falls through to hiding.
    for (State s : _states)
        if (s == state) {
            object().set_active(true);
            return;
        }
    object().set_active(false);
}

namespace {
template <class F>
void for_each_child_panel(pf::Object& o, F&& f) {
    // Looks one level down and takes one Panel per child; children without a Panel are passed
    // over.
    for (int i = 0; i < o.child_count(); ++i)
        if (Panel* p = o.child(i)->get_component<Panel>()) f(*p);
}
}  // namespace

void PanelController::Awake() {
    for_each_child_panel(object(), [](Panel& p) { p.Init(); });
}

void PanelController::OnDestroy() {
    for_each_child_panel(object(), [](Panel& p) { p.Reset(); });
}

void SetStateOnEnable::OnEnable() { StateManager::SetState(_state); }

namespace {
const pf::ComponentRegistrar<Panel> panel_type("Panel");
const pf::ComponentRegistrar<ActivateOnStatePanel> single_type(
    "ActivateOnStatePanel", [](pf::TypeBuilder<ActivateOnStatePanel>& t) {
        t.base<Panel>().field("_state", &ActivateOnStatePanel::_state);
    });
const pf::ComponentRegistrar<ActivateOnMultipleStatesPanel> multiple_type(
    "ActivateOnMultipleStatesPanel", [](pf::TypeBuilder<ActivateOnMultipleStatesPanel>& t) {
        t.base<Panel>().field("_states", &ActivateOnMultipleStatesPanel::_states);
    });
const pf::ComponentRegistrar<PanelController> controller_type("PanelController");
const pf::ComponentRegistrar<SetStateOnEnable> set_state_type(
    "SetStateOnEnable", [](pf::TypeBuilder<SetStateOnEnable>& t) {
        t.field("_state", &SetStateOnEnable::_state);
    });
}  // namespace

}  // namespace Tarsel::UI
