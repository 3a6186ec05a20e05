// The live objects of the running scene and the per-phase dispatch of behaviour callbacks.
// Owns every object (and, through them, every component). Main thread only.
#pragma once

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace pf {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A new active, empty object (callbacks of components added later run as they are added).
    Object* create_object(std::string name, Object* parent = nullptr);
    // Deferred: the object (with its children) or component goes at the end of the frame.
    void destroy(Object* object);
    void destroy(Component* component);
    // Immediate removal, for scene unloads and engine shutdown only.
    void destroy_now(Object* object);
    void destroy_all(bool keep_persistent);
    // Objects marked persistent survive scene loads (roots only).
    void keep_on_load(Object* object);
    bool is_persistent(const Object* object) const;

    const std::vector<Transform*>& root_transforms() const { return roots_; }
    std::vector<Object*> roots() const;
    // "Canvas/Safe Area/In-Game Screen": a root by name, then descendants by name.
    Object* find(std::string_view path) const;
    size_t object_count() const { return objects_.size(); }

    // First active-and-enabled (for behaviours) / active (other components) of the type, in
    // creation order. Each type asked for keeps a list kept up to date as components come and go.
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const {
        for (Component* c : typed<T>())
            if (c && !c->destroy_pending() && (include_inactive || usable(c))) return dynamic_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<T*> out;
        for (Component* c : typed<T>())
            if (c && !c->destroy_pending() && (include_inactive || usable(c))) out.push_back(dynamic_cast<T*>(c));
        return out;
    }

    // Frame phases (called by the Engine in its frame order).
    void run_starts();
    void fixed_update();
    void update();
    void late_update();
    void end_of_frame();  // applies deferred destroys
    void application_pause(bool paused);
    void application_quit();

    // Content loading builds objects with callbacks held, then releases them together.
    void begin_loading(Object* object);
    void finish_loading(const std::vector<Object*>& roots);

    // Engine internals used by Object and Transform.
    void link_root(Object* o);
    void unlink_root(Object* o);
    void hierarchy_activity_changed(Object* root, bool was_active);
    void component_added(Component* c);
    void behaviour_enabled_changed(Behaviour* b);
    // Recomputes the cached active-in-hierarchy flags of a subtree.
    void refresh_activity(Object* root);

private:
    struct TypeList {
        bool (*matches)(const Component*);
        std::vector<Component*> list;  // creation order; null where removed
    };
    template <class T>
    const std::vector<Component*>& typed() const {
        auto it = typed_.find(std::type_index(typeid(T)));
        if (it == typed_.end()) {
            TypeList t{[](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, {}};
            for (Component* c : components_)
                if (c && t.matches(c)) t.list.push_back(c);
            it = typed_.emplace(std::type_index(typeid(T)), std::move(t)).first;
            kinds_.clear();  // each kind's lists are worked out again with the new one
        }
        return it->second.list;
    }
    // What a component's concrete type is in the world's terms: the typed lists it belongs to
    // and whether it is a behaviour. Worked out once per concrete type (dynamic casts are dear).
    struct Kind {
        std::vector<TypeList*> lists;
        bool behaviour = false;
    };
    const Kind& kind_of(const Component* c) const;
    static bool usable(const Component* c);
    void activate_subtree(Object* o, bool became_active);
    void deliver_enable(Behaviour* b);
    void deliver_disable(Behaviour* b);
    void destroy_subtree(Object* o);
    void destroy_component_now(Component* c);
    void compact();
    template <class F>
    void for_each_behaviour(const std::vector<Behaviour*>& list, F&& f);
    void forget(Component* c);
    void forget_all(const std::vector<Object*>& objects);

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // creation order; null where removed
    mutable std::unordered_map<std::type_index, TypeList> typed_;
    mutable std::unordered_map<std::type_index, Kind> kinds_;  // by concrete component type
    // Behaviours by the callbacks they override, in creation order; null where removed.
    std::vector<Behaviour*> updaters_, late_updaters_, fixed_updaters_, pending_start_;
    std::vector<Ref<Object>> pending_objects_;  // weak: one may go with its parent first
    std::vector<Ref<Component>> pending_components_;
    std::vector<const Object*> persistent_;
    bool dirty_ = false;
};

}  // namespace pf
