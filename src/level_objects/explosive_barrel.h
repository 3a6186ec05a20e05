// A barrel the first-person hero can shoot: it blows up, throws every shootout enemy within
// explosionRadius away from it and leaves its wreck. Metres; forces are velocity changes given
// to the thrown bodies. Behaviour on the barrel's root (with its collider); main thread only.
#pragma once

#include <cstdint>

#include "platform/content/scene_loader.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class ExplosiveBarrel : public pf::Behaviour {
public:
    // Authored.
    pf::TemplateRef destroyedBarrel;  // the wreck left in its place
    pf::TemplateRef explosionPrefab;  // may be empty
    pf::Ref<pf::Object> arrow;        // pointer shown above the barrel
    uint32_t enemyLM = 0;
    float explosionRadius = 4;
    float horizontalForce = 12;
    float verticalForce = 8;
    bool enableArrowUI = false;

    void Awake() override;
    // Throws the enemies in range, plays the blast and replaces the barrel by its wreck. A
    // second call in the same frame (two blasts reaching it) does nothing.
    void Explode();

    bool Exploded() const { return _exploded; }

private:
    bool _exploded = false;
};
