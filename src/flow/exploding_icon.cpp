/*
 * Moves a coin icon through a burst, a pause and a straight flight, then adds its coins to the
 * balance. Init starts the one routine that runs these stages. The routine and OnDestroy, for an
 * icon cut short, both pay through Pay, whose flag keeps the amount from being added twice.
 */
#include "flow/exploding_icon.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "flow/icon_target.h"
#include "framework/currency_manager.h"
#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "services/sfx_manager.h"

void ExplodingIcon::Init(int cashValue) {
    // An inactive icon leaves _started false, so a later Init can still succeed.
    if (_started || !is_active_and_enabled()) return;
    _started = true;
    _cashValue = cashValue;
    start_routine(BurstAndFly(cashValue));
}

pf::Routine ExplodingIcon::BurstAndFly(int cashValue) {
    const glm::vec2 start = icon_screen_position(object());
    // The axes get separate offsets, so the spots fill a square: at 80 a corner is about 113
    // pixels away.
    const glm::vec2 end =
        start + glm::vec2(pf::Random::range(-explodeMaxDistance, explodeMaxDistance),
                          pf::Random::range(-explodeMaxDistance, explodeMaxDistance));
    // At an explodeSpeed of 4 the burst takes a quarter of a second; the clamp keeps a long last
    // frame from overshooting the end.
    for (float t = 0; t < 1;) {
        t += pf::Time::delta_time() * explodeSpeed;
        set_icon_screen_position(object(), start + (end - start) * std::clamp(t, 0.0f, 1.0f));
        co_await pf::NextFrame{};
    }
    co_await pf::WaitSeconds(delayBeforeTween);
    const std::optional<glm::vec2> target = icon_target_position(object(), targetName);
    if (!target) {
        // No counter to fly to: the coins are the player's all the same.
        pf::log_warning("a coin icon found no \"" + targetName + "\" to fly to: paid at once");
        Pay();
        object().world().destroy(&object());
        co_return;
    }
    glm::vec2 pos = icon_screen_position(object());
    const glm::vec2 to = *target - pos;
    const float distance = glm::length(to);
    // Already on the target (no direction to fly): it has arrived.
    if (distance >= 0.00001f) {
        const glm::vec2 dir = to / distance;
        float previous = distance;
        for (;;) {
            co_await pf::NextFrame{};
            pos += dir * tweenSpeed * pf::Time::delta_time();
            set_icon_screen_position(object(), pos);
            const float d = glm::length(*target - pos);
            // Passing shows as a growing distance: from 30 pixels away in steps of 20, the
            // distances are 10, 10 and 30, and the third ends the flight.
            if (d > previous) break;  // passed the target
            previous = d;
        }
    }
    (void)cashValue;
    if (SFXManager::instance) SFXManager::instance->PlayCollectSFX();
    Pay();
    object().world().destroy(&object());
}

void ExplodingIcon::Pay() {
    if (_paid) return;
    _paid = true;
    Tarsel::CurrencyManager::AddCoins(_cashValue);
}

void ExplodingIcon::OnDestroy() {
    // After a normal arrival _paid is already set, so the destroy that follows adds nothing.
    if (InFlight()) Pay();
}

namespace {
const pf::ComponentRegistrar<ExplodingIcon> exploding_icon_type(
    "ExplodingIcon", [](pf::TypeBuilder<ExplodingIcon>& t) {
        t.field("tweenSpeed", &ExplodingIcon::tweenSpeed, pf::at_least(1))
            .field("targetName", &ExplodingIcon::targetName)
            .field("explodeMaxDistance", &ExplodingIcon::explodeMaxDistance, pf::non_negative())
            .field("explodeSpeed", &ExplodingIcon::explodeSpeed, pf::at_least(0.001))
            .field("delayBeforeTween", &ExplodingIcon::delayBeforeTween, pf::non_negative())
            .operation("Init", &ExplodingIcon::Init);
    });
}  // namespace
