// Small operations on objects that callers otherwise write again and again: showing or hiding
// an object held by a weak handle, and moving an object with all its children to a layer.
// Main thread only.
#pragma once

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace pf {

// Activates or deactivates the object if the handle still holds one; nothing otherwise.
void set_active(const Ref<Object>& object, bool active);

// Puts the object and every descendant on `layer` (0-31).
void set_layer_recursive(Object& object, int layer);

}  // namespace pf
