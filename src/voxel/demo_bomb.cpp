/*
 * Both the countdown that Start launches and the registered Explode operation end in Explode, and
 * the Exploded flag lets only the first call through. Explode frees the effect object first, then
 * handles each overlapped collider in turn, damage before push, and destroys the bomb's object
 * last.
 */
#include "voxel/demo_bomb.h"

#include <glm/geometric.hpp>

#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/routine/waits.h"
#include "voxel/voxel_effects.h"
#include "voxel/voxel_object.h"

namespace {

pf::Object* RootOf(pf::Object* o) {
    while (o && o->parent()) o = o->parent();
    return o;
}

}  // namespace

void Demo_Bomb::Start() {
    start_routine(Countdown());
}

pf::Routine Demo_Bomb::Countdown() {
    co_await pf::WaitSeconds(triggerDelay);
    Explode();
}

void Demo_Bomb::Explode() {
    if (Exploded) return;
    Exploded = true;
    if (pf::Object* effect = particle.get()) {
        voxel::PlayEffect(*effect);
        // Detached before the bomb is destroyed at the end, since a child would go with its parent
        // and cut the effect short.
        effect->transform().set_parent(nullptr, true);
        voxel::RemoveAfter(*effect, 2.0f);
    }
    const glm::vec3 centre = transform().position();
    pf::Object* self = RootOf(&object());
    for (pf::Collider* c : pf::Physics::overlap_sphere(centre, radius)) {
        // ComputeCollision may destroy this collider, so a Ref watches it and is tested before the
        // collider is used again.
        pf::Ref<pf::Collider> alive(c);
        const glm::vec3 to = c->transform().position() - centre;
        const float distance = glm::length(to);
        // A collider centred on the bomb has no direction; straight up stands in and avoids
        // dividing by zero.
        const glm::vec3 direction = distance > 1e-6f ? to / distance : glm::vec3(0.0f, 1.0f, 0.0f);
        VoxelObject* vo = c->object().get_component_in_parent<VoxelObject>();
        if (vo && vo->destructible) vo->ComputeCollision(force, centre, direction, overrideMax);
        if (!alive) continue;
        pf::Rigidbody* rb = c->attached_rigidbody();
        // Bodies under the bomb's own root are not pushed. With force 3, a body 2 m away gets an
        // impulse of 1.5, one at 0.5 m gets 6.
        if (rb && RootOf(&rb->object()) != self && distance > 1e-6f) {
            rb->add_force(direction * (force / distance), pf::physics::ForceMode::Impulse);
        }
    }
    object().world().destroy(&object());
}

namespace {
const pf::ComponentRegistrar<Demo_Bomb> demo_bomb_type(
    "Demo_Bomb", [](pf::TypeBuilder<Demo_Bomb>& t) {
        t.field("radius", &Demo_Bomb::radius)
            .field("force", &Demo_Bomb::force)
            .field("overrideMax", &Demo_Bomb::overrideMax)
            .field("triggerDelay", &Demo_Bomb::triggerDelay)
            .field("particle", &Demo_Bomb::particle)
            .operation("Explode", &Demo_Bomb::Explode);
    });
}  // namespace
