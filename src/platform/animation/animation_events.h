// Delivers an animation event: calls its operation by name on every component of the target
// object that has it, with the event's argument. Main thread only.
#pragma once

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/animation/fired_event.h"

namespace pf {

class Object;

// The event argument as an operation argument (null, number, bool or text).
nlohmann::json event_argument_json(const anim::EventArgument& argument);

// Returns the number of components called. When none has the operation a warning naming the
// object, the operation and `source` is logged once per operation name recorded in `warned`.
int deliver_animation_event(Object& target, const anim::FiredEvent& event,
                            std::set<std::string>& warned, const std::string& source);

}  // namespace pf
