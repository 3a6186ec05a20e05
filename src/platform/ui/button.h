// A control that calls its authored bindings and its listeners when clicked (pressed and
// released over it). Behaviour; main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/ui_binding.h"

namespace pf::ui {

class Button : public Behaviour {
public:
    bool interactable = true;
    std::vector<UiBinding> on_click;            // authored
    std::vector<std::function<void()>> listeners;  // added by code

    // What a click does (also callable by tests and the autoplayer).
    void click();
};

}  // namespace pf::ui
