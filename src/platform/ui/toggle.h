// An on/off control: a click flips it and tells its listeners, which can be switched off and
// on again (the settings screen sets its toggles silently). Behaviour; main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/ui_binding.h"

namespace pf::ui {

class Toggle : public Behaviour {
public:
    bool is_on = true;
    bool interactable = true;
    Ref<Object> graphic;                 // shown while on
    std::vector<UiBinding> on_value_changed;  // authored; called with the new value

    void set_is_on(bool on);               // tells listeners when the value changes
    void set_is_on_without_notify(bool on);
    void click() { set_is_on(!is_on); }

    // Code listeners by key: add, remove, and switch every listener off and on.
    void add_listener(const void* key, std::function<void(bool)> fn);
    void remove_listener(const void* key);
    void set_listeners_enabled(bool enabled) { listeners_enabled_ = enabled; }
    bool listeners_enabled() const { return listeners_enabled_; }

    void Awake() override { refresh(); }

private:
    void refresh();
    struct Listener {
        const void* key;
        std::function<void(bool)> fn;
    };
    std::vector<Listener> listeners_;
    bool listeners_enabled_ = true;
};

}  // namespace pf::ui
