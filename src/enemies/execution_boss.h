// The opening scene of a boss level: the boss executes a victim in a paired animation while
// the camera frames the two, then a running copy of the boss runs off, the runner's path
// start marker appears and only then may the player draw. Animation events of the boss's clip
// fire its two pistols, kick and zoom the camera. Seconds of game time. Behaviour on the boss
// character (with an Animator); main thread only.
#pragma once

#include "platform/animation/controller.h"
#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class ParticleSystem;
}

class RunningCharacter;

class ExecutionBoss : public pf::Behaviour {
public:
    // Authored.
    pf::AssetRef<pf::anim::Controller> controllerA;  // the boss's side of the execution
    pf::AssetRef<pf::anim::Controller> controllerB;  // the victim's side
    pf::Ref<pf::Object> drawPoint;                   // the runner's path start marker
    pf::Ref<pf::Object> enemy;                       // the victim (with an Animator)
    pf::Ref<RunningCharacter> runningBoss;           // inactive until the scene ends
    pf::Ref<pf::ParticleSystem> muzzleFlashL, muzzleFlashR;
    pf::Ref<pf::ParticleSystem> bulletShellL, bulletShellR;

    void Awake() override;

    // Starts the scene (once; later calls do nothing).
    void PlayExecution();
    // Animation events.
    void ZoomIn();
    void ZoomOut();
    void PlayMuzzleFlashL();
    void PlayMuzzleFlashR();
    void PlayKick();

    // Ends the scene now: the running copy runs off, the marker shows, the runner is free and
    // the boss is removed. Once; the scene routine calls it at its end.
    void FinishScene();

    bool Playing() const { return _playing; }
    // Game seconds the scene waits after its first frame: clip length / state speed + 1.
    float SceneSeconds() const;

private:
    pf::Routine SceneRoutine();
    void Shot(pf::ParticleSystem* flash, pf::ParticleSystem* shell);
    void EndScene();

    bool _playing = false;
    bool _ended = false;
};
