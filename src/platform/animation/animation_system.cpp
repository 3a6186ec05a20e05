/*
 * Keeps the lists of enabled animators, cut-scene players and pose solvers, and walks them in that
 * order in the late update. Components enlist and delist themselves through static functions, and
 * the lists are shared by the whole program, not owned by a system object. The lists tolerate
 * changes during a walk, since advancing one component can run code that enables, disables or
 * destroys others.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/animation/cutscene_player_component.h"
#include "platform/animation/pose_solver.h"
#include "platform/time/time.h"

namespace pf {

namespace {

AnimationSystem* g_current = nullptr;

// Enabled components in the order they were enabled. A walk covers the entries present when it
// began; entries delisted meanwhile read as empty and are swept afterwards.
template <class T>
struct Roster {
    std::vector<Ref<T>> items;
    // Depth of nested walks; entries may be erased only when it is back at zero.
    int walking = 0;

    void add(T* c) {
        for (const Ref<T>& r : items)
            if (r.get() == c) return;
        items.emplace_back(c);
    }
    // During a walk the entry is just blanked: erasing it would shift later entries down and make
    // the walk skip one.
    void remove(T* c) {
        for (Ref<T>& r : items)
            if (r.get() == c) r.reset();
        if (!walking) sweep();
    }
    void sweep() {
        std::erase_if(items, [](const Ref<T>& r) { return !r.get(); });
    }
    // Indexes are used because an add during the walk may reallocate the vector. The count is
    // fixed at the start, so a component added meanwhile waits for the next walk.
    template <class F>
    void walk(F&& f) {
        ++walking;
        const std::size_t n = items.size();
        for (std::size_t i = 0; i < n && i < items.size(); ++i) {
            T* c = items[i].get();
            if (c && !c->destroy_pending() && c->is_active_and_enabled()) f(*c);
        }
        if (--walking == 0) sweep();
    }
};

// Built on first use, so components can enlist before any AnimationSystem exists.
Roster<Animator>& animators() {
    static Roster<Animator> r;
    return r;
}
Roster<CutscenePlayer>& cutscenes() {
    static Roster<CutscenePlayer> r;
    return r;
}
Roster<PoseSolver>& solvers() {
    static Roster<PoseSolver> r;
    return r;
}

}  // namespace

// The new system remembers the one it replaces, and its destructor puts that one back.
AnimationSystem::AnimationSystem() : previous_(g_current) {
    g_current = this;
}

AnimationSystem::~AnimationSystem() {
    if (g_current == this) g_current = previous_;
}

AnimationSystem* AnimationSystem::current() {
    return g_current;
}

void AnimationSystem::late_update() {
    // Each component chooses its clock, so one with unscaled_time keeps its pace when game time is
    // slowed or stopped.
    animators().walk([](Animator& a) {
        a.advance(a.unscaled_time ? Time::unscaled_delta_time() : Time::delta_time());
    });
    cutscenes().walk([](CutscenePlayer& c) {
        c.advance(c.unscaled_time ? Time::unscaled_delta_time() : Time::delta_time());
    });
    solvers().walk([](PoseSolver& s) { s.solve_pose(); });
}

void AnimationSystem::enlist(Animator* a) {
    animators().add(a);
}
void AnimationSystem::delist(Animator* a) {
    animators().remove(a);
}
void AnimationSystem::enlist(CutscenePlayer* c) {
    cutscenes().add(c);
}
void AnimationSystem::delist(CutscenePlayer* c) {
    cutscenes().remove(c);
}
void AnimationSystem::enlist(PoseSolver* s) {
    solvers().add(s);
}
void AnimationSystem::delist(PoseSolver* s) {
    solvers().remove(s);
}

// Blanked entries can still be in the list before a sweep, so live references are counted instead
// of taking the size.
std::size_t AnimationSystem::animator_count() {
    std::size_t n = 0;
    for (const auto& r : animators().items) n += r.get() != nullptr;
    return n;
}

// A solver that overrides OnEnable or OnDisable must call these too, or enlist and delist itself,
// to take part in the walk.
void PoseSolver::OnEnable() {
    AnimationSystem::enlist(this);
}

void PoseSolver::OnDisable() {
    AnimationSystem::delist(this);
}

}  // namespace pf
