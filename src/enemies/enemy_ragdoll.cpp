/*
 * Dresses a freshly spawned ragdoll as the dead enemy and throws it. Init does the setup in one
 * call: it takes over mesh and material, hands the authored damage and gravity to the child parts,
 * starts the flash and pushes one limb. Flash then runs on as a routine and relies on the material
 * Init stored to undo itself.
 */
#include "enemies/enemy_ragdoll.h"

#include <algorithm>

#include "enemies/ragdoll_part.h"
#include "level_objects/small_behaviours.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/rigidbody.h"
#include "platform/routine/waits.h"

void EnemyRagdoll::Init(glm::vec3 dir, std::shared_ptr<pf::render::Mesh> mesh,
                        std::shared_ptr<pf::render::Material> mat, bool useSunglasses,
                        float multiplier) {
    _renderer = object().get_component_in_children<pf::SkinnedMeshRenderer>(true);
    if (auto* r = _renderer.get()) {
        if (mesh) r->sharedMesh = std::move(mesh);
        // Either way _originalMat ends up as what the body wears after the flash; with no material
        // given it is a copy of the ragdoll's own.
        if (mat)
            r->set_material(mat);
        else
            mat = std::make_shared<pf::render::Material>(*r->shared_material());
        _originalMat = mat;
    }
    if (!useSunglasses)
        if (auto* glasses = sunglasses.get()) glasses->set_active(false);
    for (RagdollPart* part : object().get_components_in_children<RagdollPart>(true))
        part->breakableDamage = destructibleDamage;
    for (CustomGravity* g : object().get_components_in_children<CustomGravity>(true))
        g->gravity = customGravity;
    // Has to follow the material step, because Flash needs both the renderer and _originalMat.
    if (whiteMat && _renderer) start_routine(Flash());
    if (auto* blood = bloodParticles.get()) blood->set_active(true);
    // With minForce 10, maxForce 30 and multiplier 0.5 the speed is 10 + 0.5 × 20 = 20; a
    // multiplier of 3 is clamped to 1 and gives 30. The length of dir scales the push further and
    // is not part of _launchSpeed.
    _launchSpeed = minForce + std::clamp(multiplier, 0.0f, 1.0f) * (maxForce - minForce);
    if (auto* rb = forcePoint.get())
        rb->add_force(dir * _launchSpeed, pf::physics::ForceMode::VelocityChange);
}

pf::Routine EnemyRagdoll::Flash() {
    // The renderer gets a copy, so changes made through it do not reach the shared white asset.
    if (auto* r = _renderer.get())
        r->set_material(std::make_shared<pf::render::Material>(*whiteMat.get()));
    co_await pf::WaitSeconds(flashDuration);
    // Fetched again after the wait, since the renderer may be gone by then.
    if (auto* r = _renderer.get())
        if (_originalMat) r->set_material(_originalMat);
}

namespace {
const pf::ComponentRegistrar<EnemyRagdoll> ragdoll_type(
    "EnemyRagdoll", [](pf::TypeBuilder<EnemyRagdoll>& t) {
        t.field("minForce", &EnemyRagdoll::minForce)
            .field("maxForce", &EnemyRagdoll::maxForce)
            .field("forcePoint", &EnemyRagdoll::forcePoint)
            .field("destructibleDamage", &EnemyRagdoll::destructibleDamage)
            .field("customGravity", &EnemyRagdoll::customGravity)
            .field("flashDuration", &EnemyRagdoll::flashDuration)
            .field("whiteMat", &EnemyRagdoll::whiteMat)
            .field("bloodParticles", &EnemyRagdoll::bloodParticles)
            .field("sunglasses", &EnemyRagdoll::sunglasses);
    });
}  // namespace
