// The exit of a level that goes on into a first-person shootout: when the runner crosses it,
// it makes the first-person player of the equipped gun, optionally starts the runner's entrance
// animation, makes one more player per kind of power-up held (rocket, flame, lightning; counts
// from PowerUpCounts), and hands the shootout (its timer and the camera's switch) to the game
// manager.
// Metres, degrees, seconds. Behaviour; main thread only. The players it makes belong to the
// scene; the game manager activates and destroys them.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "level_objects/end_trigger.h"
#include "platform/content/scene_loader.h"
#include "platform/core/ref.h"

namespace pf {
class World;
}

class ShootoutTrigger : public EndTrigger {
public:
    pf::Ref<pf::Object> door;                 // may be empty
    pf::Ref<pf::Object> playerPosBeforeAnim;  // where the runner stands for the entrance
    std::string animationName;                // empty: no entrance animation
    float shootoutDelay = 0;
    glm::vec3 shootoutOffset{0}, shootoutEndOffset{0};
    glm::vec3 shootoutRotation{0}, shootoutEndRotation{0};
    float shootoutTweenSpeed = 1;
    std::vector<pf::TemplateRef> FPSPlayerPrefabs;  // indexed by the equipped gun
    pf::TemplateRef flameFPSPlayer, lightningFPSPlayer, rocketFPSPlayer;
    float shootoutTimer = 30;
    glm::vec2 startingRotation{0};

    void OnTriggerEnter(pf::Collider& other) override;

    // The equipped gun's type value, as the scene's gun shop keeps it (0, the first gun, in a
    // scene without a shop, such as --validate's checks).
    static int EquippedGun(const pf::World* world = nullptr);
    // The template for gun `gun`: its own entry, else (with a warning) the first one authored.
    const pf::Template* PlayerTemplateFor(int gun) const;
    bool Fired() const { return _fired; }

private:
    // Instantiates `t` a metre above the trigger, unrotated, gives it the starting look and
    // appends it to `players`.
    void MakePlayer(const pf::Template& t, std::vector<pf::Ref<pf::Object>>& players);

    bool _fired = false;
};
