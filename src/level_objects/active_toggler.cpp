/*
 * Sets the active flag of a referenced object through three operations registered by name for
 * content; each does nothing while the target reference resolves to null.
 */
#include "level_objects/active_toggler.h"

#include "platform/content/type_registry.h"

void ActiveToggler::Toggle() {
    // Inverts what active_self reports now, with no state kept here.
    if (auto* t = target.get()) t->set_active(!t->active_self());
}
void ActiveToggler::Show() {
    if (auto* t = target.get()) t->set_active(true);
}
void ActiveToggler::Hide() {
    if (auto* t = target.get()) t->set_active(false);
}

namespace {
const pf::ComponentRegistrar<ActiveToggler> toggler_type("ActiveToggler", [](pf::TypeBuilder<ActiveToggler>& t) {
    t.field("target", &ActiveToggler::target)
        .operation("Toggle", &ActiveToggler::Toggle)
        .operation("Show", &ActiveToggler::Show)
        .operation("Hide", &ActiveToggler::Hide);
});
}  // namespace
