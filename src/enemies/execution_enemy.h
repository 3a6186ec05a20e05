// The victim's half of an execution template: it wears the executed enemy's body and plays the
// blood, grunt and shot effects of the victim's animation; it stays behind as the corpse.
// Behaviour on a victim double; its operations are called by animation events. Main thread only.
#pragma once

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf {
class Object;
class ParticleSystem;
class SkinnedMeshRenderer;
namespace render {
class Material;
class Mesh;
}  // namespace render
}  // namespace pf

class ExecutionEnemy : public pf::Behaviour {
public:
    // Authored.
    pf::Ref<pf::Object> sunglasses;
    pf::Ref<pf::ParticleSystem> muzzleFlash;
    pf::Ref<pf::ParticleSystem> blood1Particles, blood2Particles, blood3Particles, blood4Particles,
        blood5Particles;

    // Hides the sunglasses when the level's enemies wear none (never on the win screen's
    // showcase, which shows the execution as authored).
    void Awake() override;

    // The double's body becomes `mesh` with `mat` (null keeps the present one of each).
    void ChangeMesh(std::shared_ptr<pf::render::Mesh> mesh,
                    std::shared_ptr<pf::render::Material> mat);

    // Animation events.
    void PlayBlood1();
    void PlayBlood2();
    void PlayBlood3();
    void PlayBlood4();
    void PlayBlood5();
    void PlayGrunt();
    void PlayMuzzleFlash();

    // The double's body renderer (null without one), for tests.
    pf::SkinnedMeshRenderer* Body() const;
};
