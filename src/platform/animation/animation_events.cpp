/*
 * Turns a fired animation event into calls on the components of one object. Receivers are gathered
 * first and called afterwards, each checked again just before its call, because an operation may
 * change the object's components.
 */
#include "platform/animation/animation_events.h"

#include <typeindex>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/log/log.h"

namespace pf {

// An argument that holds none of these three types becomes JSON null.
nlohmann::json event_argument_json(const anim::EventArgument& argument) {
    if (const double* d = std::get_if<double>(&argument)) return *d;
    if (const bool* b = std::get_if<bool>(&argument)) return *b;
    if (const std::string* s = std::get_if<std::string>(&argument)) return *s;
    return nullptr;
}

int deliver_animation_event(Object& target, const anim::FiredEvent& event,
                            std::set<std::string>& warned, const std::string& source) {
    // The components may change while operations run (one may add or destroy another), so the
    // receivers are chosen first and held by weak references.
    std::vector<Ref<Component>> receivers;
    if (target.destroy_pending()) return 0;
    for (const auto& c : target.components()) {
        if (c->destroy_pending()) continue;
        const Component& held = *c;
        // Without a type of its own, the component is looked up by its dynamic class; typeid on a
        // reference to the object gives that class, not Component.
        const TypeInfo* t =
            c->type() ? c->type() : TypeRegistry::instance().find(std::type_index(typeid(held)));
        if (t && t->operation(event.operation).first) receivers.emplace_back(c.get());
    }
    if (receivers.empty()) {
        // The key is the operation name alone, so a second clip firing the same missing operation
        // stays quiet.
        if (warned.insert(event.operation).second)
            log_warning(source + ": animation event \"" + event.operation + "\" of clip \"" +
                        event.clip + "\": no component on \"" + target.name() +
                        "\" has this operation");
        return 0;
    }
    const nlohmann::json argument = event_argument_json(event.argument);
    int called = 0;
    // A receiver destroyed by an earlier call is skipped, and one whose invocation reports failure
    // is not counted.
    for (const Ref<Component>& r : receivers)
        if (Component* c = r.get())
            if (!c->destroy_pending() && invoke_operation(*c, event.operation, argument)) ++called;
    return called;
}

}  // namespace pf
