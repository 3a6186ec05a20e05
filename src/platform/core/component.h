// Base of everything attached to an object. Owned by its Object; main thread only.
#pragma once

#include "platform/core/ref.h"

namespace pf {

class Object;
class Transform;
struct TypeInfo;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    Object& object() const { return *object_; }
    Transform& transform() const;
    const TypeInfo* type() const { return type_; }
    bool destroy_pending() const { return destroy_pending_; }

    template <class T>
    T* get_component() const;

protected:
    // Called by the object after attaching (engine components hook themselves up here).
    virtual void on_attached() {}

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool destroy_pending_ = false;
};

}  // namespace pf
