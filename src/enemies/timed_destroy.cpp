/*
 * Waits out a delay in a routine begun at Start, then destroys the object that carries the
 * behaviour.
 */
#include "enemies/timed_destroy.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/routine/waits.h"

void TimedDestroy::Start() {
    start_routine(Countdown());
}

pf::Routine TimedDestroy::Countdown() {
    // A delay of 0 or less skips the wait, so the destroy request goes out in the routine's first
    // step.
    if (delay > 0) co_await pf::WaitSeconds(delay);
    object().world().destroy(&object());
}

namespace {
const pf::ComponentRegistrar<TimedDestroy> timed_type("TimedDestroy",
                                                      [](pf::TypeBuilder<TimedDestroy>& t) {
                                                          t.field("delay", &TimedDestroy::delay);
                                                      });
}  // namespace
