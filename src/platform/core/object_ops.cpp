/*
 * Applies activation through a weak handle, and sets a layer on a subtree recursively, each parent
 * before its children.
 */
#include "platform/core/object_ops.h"

namespace pf {

void set_active(const Ref<Object>& object, bool active) {
    if (Object* o = object.get()) o->set_active(active);
}

void set_layer_recursive(Object& object, int layer) {
    object.set_layer(layer);
    for (int i = 0; i < object.child_count(); ++i)
        if (Object* c = object.child(i)) set_layer_recursive(*c, layer);
}

}  // namespace pf
