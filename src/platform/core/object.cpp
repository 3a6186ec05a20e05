/*
 * Links an object to its World and Transform: hierarchy lookups go through the Transform, while
 * activation and attachment change the object first and then notify the World.
 */
#include "platform/core/object.h"

#include "platform/core/world.h"

namespace pf {

Object::Object(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

Transform& Component::transform() const { return object_->transform(); }

void Object::set_active(bool active) {
    if (active == active_self_) return;
    // Read before the refresh, because the World is told the state from before the change.
    const bool was = active_in_hierarchy();
    active_self_ = active;
    world_.refresh_activity(this);
    world_.hierarchy_activity_changed(this, was);
}

Object* Object::parent() const { return transform_.parent() ? &transform_.parent()->object() : nullptr; }

Object* Object::child(int index) const {
    Transform* t = transform_.child(index);
    return t ? &t->object() : nullptr;
}

Object* Object::find(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t ? &t->object() : nullptr;
}


void Object::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    // Set before on_attached() runs, so that hook can already reach the object and its transform.
    c->object_ = this;
    if (type) c->type_ = type;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    raw->on_attached();
    world_.component_added(raw);
}

}  // namespace pf
