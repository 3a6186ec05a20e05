/*
 * Carries out a barrel's explosion in one call. Explode collects the colliders in range, reduces
 * them to distinct blast targets and throws each, then plays the sound, spawns the optional effect
 * and the wreck, and destroys the barrel. Everything is placed relative to the centre read at the
 * start.
 */
#include "level_objects/explosive_barrel.h"

#include <algorithm>
#include <vector>

#include "flow/shootout_player_link.h"
#include "level_objects/blast_target.h"
#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "services/sfx_manager.h"

void ExplosiveBarrel::Awake() {
    if (enableArrowUI)
        if (auto* a = arrow.get()) a->set_active(true);
}

void ExplosiveBarrel::Explode() {
    if (_exploded) return;
    // Set before any target is thrown, so a call that comes back to this barrel during the blast
    // returns at once.
    _exploded = true;
    pf::World& w = object().world();
    const glm::vec3 centre = transform().position();
    // Every limb of an enemy has its own collider: each enemy is thrown once.
    std::vector<BlastTarget*> thrown;
    for (pf::Collider* c : pf::Physics::overlap_sphere(centre, explosionRadius, enemyLM,
                                                       pf::physics::QueryTriggers::Ignore)) {
        // The collider may be on a limb while the BlastTarget is higher up, hence the search
        // through the parents.
        BlastTarget* target = c->object().get_component_in_parent<BlastTarget>();
        if (!target || std::find(thrown.begin(), thrown.end(), target) != thrown.end()) continue;
        thrown.push_back(target);
        // BlastTarget offers no transform, so the position comes from its Behaviour side; a target
        // that is not a Behaviour is measured from the collider instead.
        const auto* b = dynamic_cast<pf::Behaviour*>(target);
        const glm::vec3 to = (b ? b->transform().position() : c->transform().position()) - centre;
        const float len = glm::length(to);
        // A target at the very centre has no direction and gets only the vertical part, avoiding a
        // division by zero.
        const glm::vec3 u = len > 1e-5f ? to / len : glm::vec3(0);
        // Distance does not weaken the throw. With forces 12 and 8, an offset of (1.8, 0, 2.4) has
        // length 3 and direction (0.6, 0, 0.8), giving (7.2, 8, 9.6).
        target->Explode(glm::vec3(u.x * horizontalForce, verticalForce, u.z * horizontalForce));
    }
    if (auto* sfx = SFXManager::instance) {
        // The blast is heard at full strength: it plays where the first-person player stands.
        const ShootoutPlayerLink* player = w.find_object_of_type<ShootoutPlayerLink>();
        sfx->PlayExplosionSFX(player ? player->EyePosition() : centre);
    }
    if (const pf::Template* t = explosionPrefab.get()) {
        pf::InstantiateOptions options;
        options.position = centre - glm::vec3(0, 0.5f, 0);
        options.rotation = transform().rotation();
        pf::instantiate(w, *t, options);
    }
    if (const pf::Template* t = destroyedBarrel.get()) {
        pf::InstantiateOptions options;
        options.position = centre;
        options.rotation = transform().rotation();
        pf::instantiate(w, *t, options);
    }
    // Comes last because the effect and the wreck still read this object's rotation.
    w.destroy(&object());
}

namespace {
const pf::ComponentRegistrar<ExplosiveBarrel> explosive_barrel_type(
    "ExplosiveBarrel", [](pf::TypeBuilder<ExplosiveBarrel>& t) {
        t.field("destroyedBarrel", &ExplosiveBarrel::destroyedBarrel)
            .field("explosionPrefab", &ExplosiveBarrel::explosionPrefab)
            .field("arrow", &ExplosiveBarrel::arrow)
            .field("enemyLM", &ExplosiveBarrel::enemyLM, pf::layer_mask_field())
            .field("explosionRadius", &ExplosiveBarrel::explosionRadius, pf::non_negative())
            .field("horizontalForce", &ExplosiveBarrel::horizontalForce)
            .field("verticalForce", &ExplosiveBarrel::verticalForce)
            .field("enableArrowUI", &ExplosiveBarrel::enableArrowUI)
            .operation("Explode", &ExplosiveBarrel::Explode);
    });
}  // namespace
