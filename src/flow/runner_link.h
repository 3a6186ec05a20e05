// The path-drawing runner as the folders before the player's see it: the level flow, the
// exits, the enemies and the camera. Implemented by the runner behaviour; found among a
// scene's behaviours with World::find_object_of_type<RunnerLink>(). Metres and degrees.
// Main thread only; the link lives as long as the runner's component.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace pf {
class Behaviour;
class Component;
class Object;
}  // namespace pf

class RunnerLink {
public:
    virtual ~RunnerLink() = default;

    // The runner's behaviour: its object, transform and weak handle.
    virtual pf::Behaviour& RunnerBehaviour() = 0;
    virtual bool UsesComboMechanics() const = 0;
    // The final combo enemy is coming: the runner stays where its run ends and reaches 1 m.
    virtual void PrepareForFinalCombo() = 0;
    virtual void ToggleShootout(bool enabled) = 0;
    // The runner stops at the finish line and hands the outcome to the game manager.
    virtual void EndLevel(bool changeCamera) = 0;
    virtual void ShootoutAnimationComplete() = 0;
    // The entrance animation of a shootout (a state of the runner's animation controller).
    virtual void PlayShootoutAnimation(std::string animationName) = 0;
    // The hip bone the camera watches while the runner stumbles; null when not authored.
    virtual pf::Object* StumbleFocus() const = 0;
    // The world point the camera frames while a path is drawn; zero when none is set.
    virtual glm::vec3 FramedPoint() const = 0;
    virtual float GunCameraShake() const = 0;  // degrees of recoil per shot
    virtual void SetFramedPoint(glm::vec3 point) = 0;

    // Busy: the runner ignores input and does not move (the boss's opening scene holds it).
    virtual bool Busy() const = 0;
    virtual void SetBusy(bool busy) = 0;
    // Locked for a cut-scene: kinematic, busy and stopped; unlocking makes it draw again.
    virtual void ToggleLock(bool locked, bool changeCamera) = 0;
    virtual void ShowTextBubble() = 0;
    // A disguise has been picked up: gun enemies no longer see the runner.
    virtual void ChangeToDisguise() = 0;
};

// The runner that `c` is, or null.
inline RunnerLink* as_runner(pf::Component* c) { return dynamic_cast<RunnerLink*>(c); }
