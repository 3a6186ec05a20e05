/*
 * Keeps the value, its graphic and the listeners in step. Both setters store the value and refresh
 * the graphic before anybody is told; set_is_on then calls authored bindings first and code
 * listeners second, unless the value is unchanged or listeners are off.
 */
#include "platform/ui/toggle.h"

#include "platform/content/type_registry.h"

namespace pf::ui {

void Toggle::refresh() {
    if (Object* g = graphic.get()) g->set_active(is_on);
}

void Toggle::set_is_on_without_notify(bool on) {
    is_on = on;
    refresh();
}

void Toggle::set_is_on(bool on) {
    if (on == is_on) return;
    set_is_on_without_notify(on);
    if (!listeners_enabled_) return;
    // Copies let a callback add or remove listeners without breaking these loops; one removed
    // meanwhile still gets this call.
    const auto bindings = on_value_changed;
    const auto listeners = listeners_;
    for (const auto& b : bindings) b.invoke(nlohmann::json(on));
    for (const auto& l : listeners) l.fn(on);
}

void Toggle::add_listener(const void* key, std::function<void(bool)> fn) {
    listeners_.push_back({key, std::move(fn)});
}

void Toggle::remove_listener(const void* key) {
    std::erase_if(listeners_, [key](const Listener& l) { return l.key == key; });
}

namespace {
const ComponentRegistrar<Toggle> toggle_type("Toggle", [](TypeBuilder<Toggle>& t) {
    t.field("isOn", &Toggle::is_on)
        .field("interactable", &Toggle::interactable)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::on_value_changed)
        .operation("Click", &Toggle::click);
});
}  // namespace

}  // namespace pf::ui
