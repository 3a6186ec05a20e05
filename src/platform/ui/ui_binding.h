// An authored call: an operation by name on a component of an object, with an optional
// argument (buttons, toggles). Record; main thread only.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace pf::ui {

struct UiBinding {
    using pf_record = void;
    Ref<Object> target;
    std::string component;  // type name; empty: the first component that has the operation
    std::string operation;
    nlohmann::json argument;  // null for none
    // Calls it; false (with a warning) when the target or operation is missing.
    bool invoke(const nlohmann::json& override_argument = nullptr) const;
};

}  // namespace pf::ui
