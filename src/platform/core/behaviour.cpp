/*
 * Passes a behaviour's enable switch to its World and its routine calls to the current
 * RoutineScheduler, naming itself as the routines' owner.
 */
#include "platform/core/behaviour.h"

#include <string>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/routine/routine_scheduler.h"

namespace pf {

void Behaviour::set_enabled(bool enabled) {
    if (enabled == enabled_) return;
    // Stored first, so the world sees the new state when told.
    enabled_ = enabled;
    object().world().behaviour_enabled_changed(this);
}

bool Behaviour::is_active_and_enabled() const {
    return enabled_ && !destroy_pending() && object().active_in_hierarchy();
}

RoutineId Behaviour::start_routine(Routine routine) {
    auto* s = RoutineScheduler::current();
    if (!s) {
        log_error("a routine was started with no engine running");
        return {};
    }
    // Tests the object, not enabled_: a disabled behaviour on an active object can still start
    // routines.
    if (!object().active_in_hierarchy() || destroy_pending()) {
        log_warning("routine not started: object \"" + object().name() + "\" is inactive");
        return {};
    }
    return s->start(this, std::move(routine));
}

void Behaviour::stop_routine(RoutineId id) {
    if (auto* s = RoutineScheduler::current()) s->stop(id);
}

void Behaviour::stop_all_routines() {
    if (auto* s = RoutineScheduler::current()) s->stop_all(this);
}

}  // namespace pf
