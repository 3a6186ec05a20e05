// A scripted component: the engine calls its callbacks in the frame order of the engine and
// runs its timed routines. Owned by its Object; main thread only.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/core/component.h"
#include "platform/routine/routine.h"

namespace pf {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    // Creation (once, when the object is first active), activation, deactivation,
    // start-up before the first per-frame call, per frame, late per frame, fixed step,
    // destruction, application pause and resume, quit.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}
    // Physics callbacks, delivered after each fixed step.
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;

    // Runs the routine now until its first wait. Refused (empty id, warning) when inactive.
    RoutineId start_routine(Routine routine);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // Which per-frame callbacks a type overrides (so the frame skips the others).
    enum CallbackBits : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kStart = 8, kAll = 0xFF };
    template <class T>
    static constexpr uint8_t callbacks_of() {
        uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) m |= kStart;
        return m;
    }
    void set_callbacks(uint8_t mask) { callbacks_ = mask; }
    uint8_t callbacks() const { return callbacks_; }

private:
    friend class World;
    uint8_t callbacks_ = kAll;
    bool runnable_ = false;  // started, enabled and active in hierarchy: gets per-frame calls
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_delivered_ = false;  // OnEnable called and not yet matched by OnDisable
};

}  // namespace pf
