#include "flow/tween_fill_amount.h"

#include "platform/content/field_rule.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"

void TweenFillAmount::Awake() {
    if (!image) image = pf::Ref<pf::ui::Image>(get_component<pf::ui::Image>());
}

void TweenFillAmount::OnEnable() {
    // Routines stop when the object is hidden; showing it again starts a new loop.
    start_routine(Loop());
}

pf::Routine TweenFillAmount::Loop() {
    for (;;) {
        bool waited = false;
        for (float t = 0; t < duration;) {
            t += pf::Time::delta_time();
            if (pf::ui::Image* img = image.get())
                img->fill_amount = t < duration ? t / duration : 1.0f;
            co_await pf::NextFrame{};
            waited = true;
        }
        if (delay > 0) {
            co_await pf::WaitSeconds(delay);
            waited = true;
        }
        // A zero duration and delay would spin within one frame: one round per frame instead.
        if (!waited) co_await pf::NextFrame{};
    }
}

namespace {
const pf::ComponentRegistrar<TweenFillAmount> tween_fill_amount_type(
    "TweenFillAmount", [](pf::TypeBuilder<TweenFillAmount>& t) {
        t.field("delay", &TweenFillAmount::delay, pf::non_negative())
            .field("duration", &TweenFillAmount::duration, pf::non_negative())
            .field("image", &TweenFillAmount::image);
    });
}  // namespace
