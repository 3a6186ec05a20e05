// The animation frame work: in the engine's late update, after the late per-frame callbacks, it
// advances every enabled Animator, then every playing CutscenePlayer (a cut-scene overrides the
// animators of the parts it drives), then every PoseSolver (inverse kinematics on the final
// pose). An EngineSystem the program registers (one at a time); main thread only.
#pragma once

#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"

namespace pf {

class Animator;
class CutscenePlayer;
class PoseSolver;

class AnimationSystem : public EngineSystem {
public:
    AnimationSystem();
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;
    // The system created last that still exists, or null.
    static AnimationSystem* current();

    void late_update() override;

    // Components enlist while enabled and active; the lists hold weak references, so a
    // component destroyed without delisting simply drops out.
    static void enlist(Animator* a);
    static void delist(Animator* a);
    static void enlist(CutscenePlayer* c);
    static void delist(CutscenePlayer* c);
    static void enlist(PoseSolver* s);
    static void delist(PoseSolver* s);
    static std::size_t animator_count();  // enlisted and alive (tests, state dumps)

private:
    AnimationSystem* previous_ = nullptr;
};

}  // namespace pf
