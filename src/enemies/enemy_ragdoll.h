// The ragdoll that replaces a dead enemy: it wears the enemy's body and colours, flashes white
// and is launched by a push on one limb. Speeds in metres per second, seconds of game time.
// Behaviour on the ragdoll template's root; main thread only.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/content/content_value.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace pf {
class Object;
class Rigidbody;
class SkinnedMeshRenderer;
}  // namespace pf

class EnemyRagdoll : public pf::Behaviour {
public:
    float minForce = 0;  // launch speed range
    float maxForce = 0;
    pf::Ref<pf::Rigidbody> forcePoint;  // the limb that is pushed
    float destructibleDamage = 3;       // given to every RagdollPart
    float customGravity = -20;          // given to every CustomGravity
    float flashDuration = 0.025f;
    pf::AssetRef<pf::render::Material> whiteMat;  // empty: no flash
    pf::Ref<pf::Object> bloodParticles;           // shown at start
    pf::Ref<pf::Object> sunglasses;

    // Dresses the ragdoll in `mesh` and `mat` and launches `forcePoint` with a velocity change
    // of dir × (minForce + clamp(multiplier, 0, 1) × (maxForce − minForce)); `dir` is used as
    // given. Null mesh or material keep the ragdoll's own.
    void Init(glm::vec3 dir, std::shared_ptr<pf::render::Mesh> mesh,
              std::shared_ptr<pf::render::Material> mat, bool useSunglasses, float multiplier);

    pf::SkinnedMeshRenderer* BodyRenderer() const { return _renderer.get(); }
    // The launch speed Init chose.
    float LaunchSpeed() const { return _launchSpeed; }

private:
    pf::Routine Flash();

    pf::Ref<pf::SkinnedMeshRenderer> _renderer;
    std::shared_ptr<pf::render::Material> _originalMat;
    float _launchSpeed = 0;
};
