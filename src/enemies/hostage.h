// A civilian in a level. Without a guard it waits for the runner, calling for help with a
// bubble; once touched it is rescued and follows the runner (or the runner's first hostage).
// With a guard (a shootout enemy) it flees from the guard at the guard's first damage and is
// removed after destroyDelay. A first-person shot only spills blood on it. Every hostage cheers
// once the level is won. Metres, metres per second, seconds of game time. Behaviour on the
// hostage's root (with an Animator that has the states "Run", "Cheering" and the bool "Run");
// main thread only.
#pragma once

#include <glm/glm.hpp>

#include "flow/level_hostage.h"
#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/routine/routine.h"

namespace pf {
class Animator;
class Collider;
class TweenBase;
class Transform;
}  // namespace pf

class ShootoutEnemy;

class Hostage : public pf::Behaviour, public LevelHostage {
public:
    // Authored.
    float runningSpeed = 4;
    pf::Ref<ShootoutEnemy> enemy;  // the guard; empty: the runner rescues it
    pf::Ref<pf::Object> helpBubble;
    float bubbleSpawnMinDelay = 1;
    float bubbleSpawnMaxDelay = 2;
    float bubbleSpawnTimes = 3;
    pf::TemplateRef fixedBloodParticles;
    float destroyDelay = 3;
    float separation = 1.2f;
    float followSpeed = 5;
    pf::Ref<pf::Object> rescueFX;
    bool Rescued = false;

    void Start() override;
    void Update() override;
    bool Guarded() const override { return enemy.get() != nullptr; }

    // The hostage follows `target` from now on (the runner or the runner's first hostage).
    void Rescue(pf::Transform* target);
    // A first-person shot hit it at `hitPoint` (world): blood, nothing else.
    void HitByPlayer(glm::vec3 hitPoint);

    // Read by tests and the autoplay.
    bool Fleeing() const { return _running; }
    bool Cheering() const { return _cheering; }
    int BubbleShows() const { return _bubbleShows; }

private:
    pf::Routine BubbleRoutine();
    pf::Routine FleeRoutine(int startHP);
    pf::Routine CheerRoutine();

    pf::Ref<pf::Animator> _anim;
    pf::Ref<pf::Object> _target;
    pf::Ref<pf::Collider> _col;
    pf::Ref<pf::TweenBase> _colorTweener;
    glm::vec3 _runDir{0};
    bool _running = false;
    bool _cheering = false;
    int _bubbleShows = 0;
};
