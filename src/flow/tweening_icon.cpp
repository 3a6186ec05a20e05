/*
 * Moves an icon in a straight line to a target position, then credits its coins and destroys its
 * object. HandleTween keeps the amount and starts Fly, which calls Pay on arrival; OnDestroy calls
 * Pay when the flight was cut short. The _started flag is not cleared after landing, so one icon
 * makes one flight.
 */
#include "flow/tweening_icon.h"

#include <algorithm>

#include "flow/icon_target.h"
#include "framework/currency_manager.h"
#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

void TweeningIcon::HandleTween(int cashValue) {
    if (_started || !is_active_and_enabled()) return;
    _started = true;
    _cashValue = cashValue;
    start_routine(Fly());
}

pf::Routine TweeningIcon::Fly() {
    const glm::vec2 start = icon_screen_position(object());
    // Without a counter to fly to the icon stays put and pays when its time is up.
    const glm::vec2 target = icon_target_position(object(), targetName).value_or(start);
    float t = 0;
    while (t < 1) {
        // The last step may pass 1, as 0.9 + 0.2 = 1.1, so the position below uses a clamped t and
        // ends on the target.
        t += pf::Time::delta_time() * tweenSpeed;
        set_icon_screen_position(object(), start + (target - start) * std::clamp(t, 0.0f, 1.0f));
        co_await pf::NextFrame{};
    }
    Pay();
    object().world().destroy(&object());
}

void TweeningIcon::Pay() {
    if (_paid) return;
    // Set before AddCoins, whose listeners run at once, so a nested call cannot pay again.
    _paid = true;
    Tarsel::CurrencyManager::AddCoins(_cashValue);
}

void TweeningIcon::OnDestroy() {
    if (InFlight()) Pay();
}

namespace {
const pf::ComponentRegistrar<TweeningIcon> tweening_icon_type(
    "TweeningIcon", [](pf::TypeBuilder<TweeningIcon>& t) {
        t.field("tweenSpeed", &TweeningIcon::tweenSpeed, pf::at_least(0.001))
            .field("targetName", &TweeningIcon::targetName)
            .operation("HandleTween", &TweeningIcon::HandleTween)
            .operation("Init", &TweeningIcon::Init);
    });
}  // namespace
