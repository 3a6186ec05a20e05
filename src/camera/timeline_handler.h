// A trigger volume that plays an authored cut-scene with the runner locked: the runner is put
// just before the volume facing +z, locked, the cut-scene plays (its "Runner" track drives the
// runner who entered), and at its end the runner stands where the cut-scene left his root bone
// and may draw again. The camera ignores view switches meanwhile (TimelinePlaying). A stumble
// ends the cut-scene early. Metres, seconds of game time. Behaviour on a trigger volume; main
// thread only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class CutscenePlayer;
}

class RunnerLink;

class TimelineHandler : public pf::Behaviour {
public:
    // Authored.
    pf::Ref<pf::Object> checkpointFX;            // hidden when triggered; may be empty
    std::vector<pf::Ref<pf::Object>> moneyObjs;  // hidden until the cut-scene ends
    pf::Ref<pf::CutscenePlayer> timeline;
    float backOffset = 0.4f;  // metres before the volume the runner is placed
    bool applyRootMotion = false;
    bool changeCamera = false;   // passed to the runner's lock
    bool sameYPosition = false;  // the runner keeps his height after the cut-scene

    void Awake() override;
    void OnTriggerEnter(pf::Collider& other) override;

    // Called when the cut-scene starts; mini-game triggers frame their view here.
    virtual void ChangeCameraOffsets() {}

    bool Triggered() const { return _triggered; }

private:
    pf::Routine CutsceneRoutine(pf::Ref<pf::Behaviour> runner);

    bool _triggered = false;
};
