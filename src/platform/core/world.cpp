/*
 * Keeps the live objects of a scene and calls their behaviours' callbacks. create_object puts an
 * object in objects_, component_added enters a component in the flat lists, and the frame phases
 * walk those lists rather than the tree. A behaviour goes through Awake, OnEnable, Start and then
 * the per-frame callbacks, with flags on it recording how far it has come. destroy only queues,
 * and end_of_frame removes what was queued. Removal nulls list entries so that a loop in progress
 * keeps its indices; compact closes the gaps later and must not run inside a phase.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "platform/routine/routine_scheduler.h"

namespace pf {
namespace {

// Appends the subtree in pre-order, so a parent comes before its descendants; destroy_now walks
// the result backwards when it needs children first.
void collect(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform().children()) collect(&c->object(), out);
}

void stop_routines(Behaviour* b) {
    if (auto* s = RoutineScheduler::current()) s->stop_all(b);
}

}  // namespace

World::World() = default;

// Runs while the members still exist, because OnDisable and OnDestroy callbacks may call back into
// the world.
World::~World() { destroy_all(false); }

Object* World::create_object(std::string name, Object* parent) {
    auto o = std::make_unique<Object>(*this, std::move(name));
    Object* raw = o.get();
    // The index must equal the slot that push_back fills, since destroy_now finds the owning
    // pointer through it.
    raw->world_index_ = objects_.size();
    objects_.push_back(std::move(o));
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        if (parent->loading_) raw->loading_ = true;
        raw->active_cached_ = parent->active_cached_;
    } else {
        roots_.push_back(&raw->transform_);
    }
    return raw;
}

std::vector<Object*> World::roots() const {
    std::vector<Object*> out;
    for (Transform* t : roots_) out.push_back(&t->object());
    return out;
}

// With two roots named "UI", the path "UI/Menu" is tried under the first and, if not found there,
// under the second.
Object* World::find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* t : roots_) {
        if (t->object().name() != head || t->object().destroy_pending()) continue;
        if (slash == std::string_view::npos) return &t->object();
        if (Transform* f = t->find(path.substr(slash + 1))) return &f->object();
    }
    return nullptr;
}

bool World::usable(const Component* c) {
    const Object& o = c->object();
    if (o.loading_ || !o.active_in_hierarchy()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->enabled();
    return true;
}

void World::link_root(Object* o) { roots_.push_back(&o->transform_); }
void World::unlink_root(Object* o) { std::erase(roots_, &o->transform_); }

void World::keep_on_load(Object* o) {
    // Detached first because destroy_all checks persistence on roots only; a marked child would go
    // with its parent.
    if (o->parent()) o->transform().set_parent(nullptr);
    if (!is_persistent(o)) persistent_.push_back(o);
}

bool World::is_persistent(const Object* o) const {
    return std::find(persistent_.begin(), persistent_.end(), o) != persistent_.end();
}

// A parent is updated before its children are pushed, so each child reads a fresh parent flag.
// With the parent off, a child whose own flag is on still gets false.
void World::refresh_activity(Object* root) {
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        Transform* p = o->transform_.parent_;
        o->active_cached_ = o->active_self_ && (!p || p->object().active_cached_);
        for (auto& comp : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()))
                b->runnable_ = b->started_ && b->enabled_ && o->active_cached_;
        for (Transform* c : o->transform_.children_) stack.push_back(&c->object());
    }
}

// Runs the casts once per concrete type. The stored TypeList pointers stay valid when typed_
// grows, since unordered_map does not move its elements. typed() clears kinds_ when it adds a
// list, so the returned reference must not be used after a callback.
const World::Kind& World::kind_of(const Component* c) const {
    const std::type_index concrete(typeid(*c));
    auto it = kinds_.find(concrete);
    if (it == kinds_.end()) {
        Kind k;
        for (auto& [type, t] : typed_)
            if (t.matches(c)) k.lists.push_back(&t);
        k.behaviour = dynamic_cast<const Behaviour*>(c) != nullptr;
        it = kinds_.emplace(concrete, std::move(k)).first;
    }
    return it->second;
}

void World::component_added(Component* c) {
    components_.push_back(c);
    const Kind& kind = kind_of(c);
    for (TypeList* t : kind.lists) t->list.push_back(c);
    auto* b = kind.behaviour ? static_cast<Behaviour*>(c) : nullptr;
    if (b) {
        const uint8_t m = b->callbacks_;
        if (m & Behaviour::kUpdate) updaters_.push_back(b);
        if (m & Behaviour::kLateUpdate) late_updaters_.push_back(b);
        if (m & Behaviour::kFixedUpdate) fixed_updaters_.push_back(b);
        // Queued even without a Start override, because run_starts is what sets started_, and
        // without that the behaviour never becomes runnable.
        pending_start_.push_back(b);
    }
    if (!b || c->object().loading_ || !c->object().active_in_hierarchy()) return;
    if (!b->awoken_) {
        // Set before the call so that an enable or activation change made inside Awake cannot run
        // it again.
        b->awoken_ = true;
        b->Awake();
    }
    if (b->enabled_ && !b->destroy_pending()) deliver_enable(b);
}

// The flag keeps OnEnable and OnDisable paired: a repeated enable, or a disable with no earlier
// enable, does nothing.
void World::deliver_enable(Behaviour* b) {
    if (b->enable_delivered_) return;
    b->enable_delivered_ = true;
    b->OnEnable();
}

void World::deliver_disable(Behaviour* b) {
    if (!b->enable_delivered_) return;
    b->enable_delivered_ = false;
    b->OnDisable();
}

void World::behaviour_enabled_changed(Behaviour* b) {
    Object& o = b->object();
    b->runnable_ = b->started_ && b->enabled_ && o.active_cached_;
    if (o.loading_ || !o.active_in_hierarchy()) return;
    if (b->enabled_) {
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        if (b->enabled_) deliver_enable(b);
    } else {
        deliver_disable(b);
    }
}

void World::hierarchy_activity_changed(Object* root, bool was_active) {
    if (root->loading_) return;
    const bool now = root->active_in_hierarchy();
    if (now != was_active) activate_subtree(root, now);
}

// Gathers the affected objects before any callback runs, as callbacks may destroy, reparent or
// toggle objects; each one is checked again when its turn comes.
void World::activate_subtree(Object* root, bool became_active) {
    // Objects whose own flag is off keep their subtree inactive either way.
    std::vector<Ref<Object>> changed;
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // The root passes regardless: when it has just been switched off its own flag is false,
        // yet its subtree needs the disable callbacks.
        if (o != root && !o->active_self_) continue;
        changed.emplace_back(o);
        auto& kids = o->transform_.children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->object());
    }
    for (auto& ref : changed) {
        Object* o = ref.get();
        if (!o || o->active_in_hierarchy() != became_active) continue;
        // Copied as refs because a callback may add or remove components on this object.
        std::vector<Ref<Behaviour>> behaviours;
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
        for (auto& br : behaviours) {
            Behaviour* b = br.get();
            if (!b || b->destroy_pending()) continue;
            if (o->active_in_hierarchy() != became_active) break;
            if (became_active) {
                if (!b->awoken_) {
                    b->awoken_ = true;
                    b->Awake();
                }
                if (br && b->enabled_ && o->active_in_hierarchy()) deliver_enable(b);
            } else {
                deliver_disable(b);
                // Deactivating the object ends the behaviour's routines;
                // behaviour_enabled_changed, which handles the behaviour's own switch, does not
                // stop them.
                stop_routines(b);
            }
        }
    }
}

void World::begin_loading(Object* o) { o->loading_ = true; }

// Flags are cleared for all the given roots before the first callback, so an Awake in one root can
// find usable objects in another.
void World::finish_loading(const std::vector<Object*>& roots) {
    for (Object* r : roots) {
        std::vector<Object*> all;
        collect(r, all);
        for (Object* o : all) o->loading_ = false;
    }
    for (Object* r : roots)
        if (r->active_in_hierarchy()) activate_subtree(r, true);
}

template <class F>
void World::for_each_behaviour(const std::vector<Behaviour*>& list, F&& f) {
    // Behaviours added during the phase wait for the next frame.
    const size_t n = list.size();
    // Indexed, since a callback may grow the list and move its storage. An entry can turn null
    // along the way when its behaviour is removed.
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (b && b->runnable_) f(b);
    }
}

// Starts queued behaviours that are enabled, active and loaded; the others stay queued for the
// next call. From A, B (disabled) and C, where A's Start adds D, the queue afterwards is B, D.
void World::run_starts() {
    if (pending_start_.empty()) return;
    const size_t n = pending_start_.size();
    bool any_left = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = pending_start_[i];
        if (!b) continue;
        if (b->started_ || !b->enabled_ || b->object().loading_ || !b->object().active_in_hierarchy()) {
            if (!b->started_) any_left = true;
            else pending_start_[i] = nullptr;
            continue;
        }
        b->started_ = true;
        // Set before Start so that a behaviour which disables itself there ends up not runnable.
        b->runnable_ = true;
        pending_start_[i] = nullptr;
        if (b->callbacks_ & Behaviour::kStart) b->Start();
    }
    if (!any_left && pending_start_.size() == n) {
        pending_start_.clear();
    } else {
        std::erase(pending_start_, nullptr);
    }
}

void World::fixed_update() {
    for_each_behaviour(fixed_updaters_, [](Behaviour* b) { b->FixedUpdate(); });
}
void World::update() {
    for_each_behaviour(updaters_, [](Behaviour* b) { b->Update(); });
}
void World::late_update() {
    for_each_behaviour(late_updaters_, [](Behaviour* b) { b->LateUpdate(); });
}

void World::application_pause(bool paused) {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i]))
            if (b->started_ && b->enabled_ && b->object().active_in_hierarchy())
                b->OnApplicationPause(paused);
}

void World::application_quit() {
    const size_t n = components_.size();
    // Tests awoken_ alone, so disabled or inactive behaviours are told as well, provided their
    // Awake has run.
    for (size_t i = 0; i < n; ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i]))
            if (b->awoken_) b->OnApplicationQuit();
}

void World::destroy(Object* o) {
    if (!o || o->destroy_pending_) return;
    o->destroy_pending_ = true;
    pending_objects_.emplace_back(o);
}

void World::destroy(Component* c) {
    if (!c || c->destroy_pending_) return;
    c->destroy_pending_ = true;
    pending_components_.emplace_back(c);
}

void World::end_of_frame() {
    // Destroys requested by OnDestroy callbacks are applied in the same pass.
    while (!pending_objects_.empty() || !pending_components_.empty()) {
        // Taken out of the member so that requests made by callbacks go to a fresh list, which the
        // outer loop picks up. A ref whose target has gone in the meantime yields null.
        auto comps = std::move(pending_components_);
        pending_components_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroy_component_now(c);
        auto objs = std::move(pending_objects_);
        pending_objects_.clear();
        for (auto& r : objs)
            if (Object* o = r.get()) destroy_now(o);
    }
    compact();
}

void World::destroy_component_now(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        deliver_disable(b);
        if (b->awoken_) b->OnDestroy();
        stop_routines(b);
    }
    // Must precede the erase, which deletes the component: forget reads its dynamic type.
    forget(c);
    auto& list = c->object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::destroy_now(Object* root) {
    std::vector<Object*> all;
    collect(root, all);
    // Marked up front so that a destroy call from a callback on one of these objects is ignored
    // instead of queued.
    for (Object* o : all) o->destroy_pending_ = true;
    // Deactivation first, then destruction, parents before children.
    for (Object* o : all)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) deliver_disable(b);
    for (Object* o : all)
        for (auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (b->awoken_) b->OnDestroy();
                stop_routines(b);
            }
    if (Transform* p = root->transform_.parent_)
        std::erase(p->children_, &root->transform_);
    else
        std::erase(roots_, &root->transform_);
    std::erase(persistent_, root);
    // Has to run while the components still exist, as it collects their addresses from the
    // objects.
    forget_all(all);
    // Children first so no transform outlives its parent's bookkeeping.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Object* o = *it;
        o->components_.clear();
        // Removes in constant time by moving the last object into the gap. With five objects and
        // at = 1, the one from slot 4 moves to slot 1, gets index 1, and the removed one is popped
        // off the end.
        const size_t at = o->world_index_;
        if (at < objects_.size() && objects_[at].get() == o) {
            std::swap(objects_[at], objects_.back());
            objects_[at]->world_index_ = at;
            objects_.pop_back();
        }
    }
}

void World::destroy_all(bool keep_persistent) {
    // A copy, because destroy_now edits roots_ during the loop.
    auto roots = this->roots();
    for (Object* r : roots) {
        if (keep_persistent && is_persistent(r)) continue;
        destroy_now(r);
    }
    pending_objects_.clear();
    pending_components_.clear();
    compact();
}

void World::forget_all(const std::vector<Object*>& objects) {
    // One pass over each list however many objects go (scene unloads remove thousands).
    std::unordered_set<const void*> gone;
    for (Object* o : objects)
        for (auto& c : o->components_) gone.insert(c.get());
    if (gone.empty()) return;
    for (auto& c : components_)
        if (c && gone.count(c)) c = nullptr;
    for (auto& [type, t] : typed_)
        for (auto& c : t.list)
            if (c && gone.count(c)) c = nullptr;
    for (auto* list : {&updaters_, &late_updaters_, &fixed_updaters_, &pending_start_})
        for (auto& b : *list)
            if (b && gone.count(static_cast<Component*>(b))) b = nullptr;
    dirty_ = true;
}

void World::forget(Component* c) {
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    const Kind& kind = kind_of(c);
    for (TypeList* t : kind.lists)
        std::replace(t->list.begin(), t->list.end(), c, static_cast<Component*>(nullptr));
    if (kind.behaviour) {
        auto* b = static_cast<Behaviour*>(c);
        for (auto* list : {&updaters_, &late_updaters_, &fixed_updaters_, &pending_start_})
            std::replace(list->begin(), list->end(), b, static_cast<Behaviour*>(nullptr));
    }
    dirty_ = true;
}

// Erasing keeps the order of what remains, which the creation-order lookups depend on.
void World::compact() {
    if (!dirty_) return;
    std::erase(components_, nullptr);
    for (auto& [type, t] : typed_) std::erase(t.list, nullptr);
    for (auto* list : {&updaters_, &late_updaters_, &fixed_updaters_, &pending_start_})
        std::erase(*list, nullptr);
    dirty_ = false;
}

}  // namespace pf
