// An object of a scene: name, activation, layer, tag, a transform and its components.
// Owned by its World; components are owned by the object. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace pf {

class World;
struct TypeInfo;

class Object : public Tracked {
public:
    Object(World& world, std::string name);
    ~Object() override;

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_cached_; }
    // Activation callbacks run at once for the whole subtree whose state changes.
    void set_active(bool active);

    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    bool compare_tag(std::string_view t) const { return tag_ == t; }

    // Destroy requested: the object goes at the end of the frame.
    bool destroy_pending() const { return destroy_pending_; }

    Object* parent() const;
    int child_count() const { return transform_.child_count(); }
    Object* child(int index) const;
    Object* find(std::string_view path) const;  // a descendant by name or '/'-path

    // Components.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T, class... Args>
    T* add_component(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        set_callback_mask(raw);
        attach(std::move(c), nullptr);
        return raw;
    }
    // Adds a component made from its reflected type (content loading).
    Component* add_component(const TypeInfo& type);
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (!c->destroy_pending_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; skips inactive objects unless asked.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->object().get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    template <class T>
    T* get_component_in_parent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->object().get_component<T>()) return c;
        return nullptr;
    }

private:
    friend class World;
    friend class Component;
    template <class T>
    static void set_callback_mask(T* c);
    template <class T>
    void collect_in_children(std::vector<T*>& out, bool include_inactive) {
        if (!include_inactive && !active_in_hierarchy()) return;
        for (T* t : get_components<T>()) out.push_back(t);
        for (Transform* c : transform_.children())
            c->object().collect_in_children<T>(out, include_inactive);
    }
    void attach(std::unique_ptr<Component> c, const TypeInfo* type);

    World& world_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_cached_ = true;  // active in hierarchy, kept up to date by the World
    bool destroy_pending_ = false;
    bool loading_ = false;  // being built by the content loader: callbacks wait
    size_t world_index_ = 0;  // place in the World's object list
};

template <class T>
void Object::set_callback_mask(T* c) {
    if constexpr (std::is_base_of_v<Behaviour, T>) c->set_callbacks(Behaviour::callbacks_of<T>());
}

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace pf
