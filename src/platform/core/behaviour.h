// A scripted component: the engine calls its callbacks in the frame order of the engine and
// runs its timed routines. Owned by its Object; main thread only.
#pragma once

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
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

private:
    friend class World;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_delivered_ = false;  // OnEnable called and not yet matched by OnDisable
};

}  // namespace pf
