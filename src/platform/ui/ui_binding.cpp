/*
 * Resolves an authored call by name when it is made. The target's components are tried in order,
 * and the first that passes the optional type filter and has the operation receives the call;
 * later ones are not tried. A missing target or operation gives a warning and false.
 */
#include "platform/ui/ui_binding.h"

#include "platform/content/type_registry.h"
#include "platform/log/log.h"

namespace pf::ui {

bool UiBinding::invoke(const nlohmann::json& override_argument) const {
    Object* o = target.get();
    if (!o) {
        log_warning("a binding to \"" + operation + "\" has no target object");
        return false;
    }
    // A value from the caller, such as a toggle's new state, replaces the authored argument; null
    // keeps the authored one.
    const nlohmann::json& arg = override_argument.is_null() ? argument : override_argument;
    for (auto& c : o->components()) {
        const Component& held = *c;
        // Without a type of its own, the component is looked up by its most derived class.
        const TypeInfo* t =
            c->type() ? c->type() : TypeRegistry::instance().find(std::type_index(typeid(held)));
        if (!t) continue;
        if (!component.empty() && t->name != component) {
            // Also accept a base type's name (a binding to "Panel" on an ActivateOnStatePanel).
            bool base_match = false;
            for (const TypeInfo* b = t->base; b; b = b->base) base_match |= b->name == component;
            if (!base_match) continue;
        }
        if (t->operation(operation).first) return invoke_operation(*c, operation, arg);
    }
    log_warning("\"" + o->name() + "\" has no component with the operation \"" + operation + "\"");
    return false;
}

namespace {
const RecordRegistrar<UiBinding> binding_type("UiBinding", [](TypeBuilder<UiBinding>& t) {
    t.field("target", &UiBinding::target)
        .field("component", &UiBinding::component)
        .field("operation", &UiBinding::operation)
        .field("argument", &UiBinding::argument);
});
}  // namespace

}  // namespace pf::ui
