// The head collider of a shootout enemy: a hit here is a headshot, which kills at once unless
// the head is protected. Behaviour on the head's object; main thread only.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class ShootoutEnemy;

class EnemyHead : public pf::Behaviour {
public:
    pf::Ref<ShootoutEnemy> enemy;     // authored
    bool disableInstantKill = false;  // authored: ordinary one-point hits, except the final bullet

    void Awake() override;
    // dir: the shot's direction; pos: the hit point (metres, world).
    void KillEnemy(glm::vec3 dir, glm::vec3 pos, bool triggerText, bool applyLightning,
                   bool spawnMoney, bool forceInstantKill);

private:
    std::string _text;
};
