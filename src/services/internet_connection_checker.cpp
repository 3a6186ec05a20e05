/*
 * A routine started in Awake polls reachability without end and calls ShowWindow or CloseWindow on
 * each pass; both test _isConnected first, so only a change of state has an effect. _delay is
 * shared between them: the two transitions rewrite it and the loop reads it afresh before each
 * wait.
 */
#include "services/internet_connection_checker.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/routine/waits.h"
#include "platform/services/reachability.h"
#include "platform/time/time.h"
#include "platform/tween/scale_transition_component.h"

void InternetConnectionChecker::Awake() {
    _delay = connectionCheckDelay;
    if (pf::Object* w = noConnectionWindow.get())
        _scaleTransition.reset(w->get_component_in_children<pf::ScaleTransition>(true));
    // Starting as connected lets the first check act only when the network is missing.
    _isConnected = true;
    start_routine(CheckLoop());
}

pf::Routine InternetConnectionChecker::CheckLoop() {
    for (;;) {
        if (pf::services::Reachability::reachable())
            CloseWindow();
        else
            ShowWindow();
        // Real seconds: the window itself stops game time.
        co_await pf::WaitRealSeconds(_delay);
    }
}

void InternetConnectionChecker::ShowWindow() {
    if (!_isConnected) return;
    _isConnected = false;
    if (pf::Object* w = noConnectionWindow.get()) w->set_active(true);
    pf::Time::set_time_scale(0);
    _delay = 1;
}

void InternetConnectionChecker::CloseWindow() {
    if (_isConnected) return;
    start_routine(CloseRoutine());
}

pf::Routine InternetConnectionChecker::CloseRoutine() {
    // Set before the wait, so that a ShowWindow during the transition passes its guard and clears
    // it again, which the test after the wait looks for.
    _isConnected = true;
    float wait = 0;
    if (pf::ScaleTransition* t = _scaleTransition.get()) {
        t->play_out();
        wait = t->out_duration();
    }
    // Game time is still stopped here, so a wait in game seconds would not end.
    co_await pf::WaitRealSeconds(wait);
    // Offline again meanwhile: the window stays and the game stays frozen.
    if (!_isConnected) co_return;
    if (pf::Object* w = noConnectionWindow.get()) w->set_active(false);
    pf::Time::set_time_scale(1);
    _delay = connectionCheckDelay;
}

namespace {
const pf::ComponentRegistrar<InternetConnectionChecker> internet_connection_checker_type(
    "InternetConnectionChecker", [](pf::TypeBuilder<InternetConnectionChecker>& t) {
        t.field("connectionCheckDelay", &InternetConnectionChecker::connectionCheckDelay,
                pf::at_least(0.1))
            .field("noConnectionWindow", &InternetConnectionChecker::noConnectionWindow);
    });
}  // namespace
