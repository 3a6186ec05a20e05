#include "platform/ui/button.h"

#include "platform/content/type_registry.h"
#include "platform/core/object.h"

namespace pf::ui {

void Button::click() {
    if (!interactable || !is_active_and_enabled()) return;
    // Bindings may destroy or reload anything, this button included: copy first.
    const auto bindings = on_click;
    const auto calls = listeners;
    for (const auto& b : bindings) b.invoke();
    for (const auto& f : calls) f();
}

namespace {
const ComponentRegistrar<Button> button_type("Button", [](TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::on_click)
        .operation("Click", &Button::click);
});
}  // namespace

}  // namespace pf::ui
