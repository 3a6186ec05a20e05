#include "player/bullet.h"

#include <algorithm>
#include <cmath>

#include "enemies/hittable.h"
#include "enemies/shootout_enemy.h"
#include "platform/content/type_registry.h"
#include "platform/core/euler.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/fx/fracture_piece.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/time.h"

void Bullet::Awake() {
    _rb = object().get_component<pf::Rigidbody>();
}

void Bullet::FixedUpdate() {
    if (Speed <= 0 || _spent) return;
    // A bullet moves Speed × step each fixed step, more than a thin pane of glass is thick, and
    // its trigger only sees what it overlaps at the end of a step: look along this step's path
    // for a breakable piece first.
    const glm::vec3 forward = transform().forward();
    const float reach = Speed * pf::Time::fixed_delta_time();
    if (const auto hit =
            pf::Physics::raycast(transform().position(), forward, reach, pf::Physics::AllLayers,
                                 pf::physics::QueryTriggers::Ignore))
        if (hit->collider && &hit->collider->object() != &object() &&
            hit->collider->object().get_component<pf::fx::FracturePiece>()) {
            Hit(*hit->collider);
            return;
        }
    if (auto* rb = _rb.get()) rb->set_velocity(forward * Speed);
}

void Bullet::OnTriggerEnter(pf::Collider& other) {
    // Trigger volumes (draw points, exits, pickups) are not things a bullet can hit.
    if (other.isTrigger) return;
    Hit(other);
}

void Bullet::OnCollisionEnter(const pf::Collision& collision) {
    if (collision.collider) Hit(*collision.collider);
}

void Bullet::Hit(pf::Collider& other) {
    if (_spent) return;
    _spent = true;
    const glm::vec3 forward = transform().forward();
    // The gunmen of a shootout wait for the first-person half: a stray bullet of the runner's
    // passes them by (a kill now would be counted as a path-drawing kill, and the shootout
    // could never be won).
    auto* target = other.object().get_component<Hittable>();
    if (target && dynamic_cast<ShootoutEnemy*>(target)) {
        _spent = false;
        return;
    }
    if (target) {
        target->TakeDamage(forward, 1);
    } else {
        // The contact is reported up to two physics steps after the bullet reached the surface,
        // so the ray starts that much further back: a fast bullet would otherwise start inside
        // (or beyond) the wall and miss its face.
        const float travelled = 2 * std::max(Speed, 0.0f) * pf::Time::fixed_delta_time();
        const glm::vec3 origin = transform().position() - forward * (0.2f + travelled);
        const auto hit = pf::Physics::raycast(origin, forward, 1.0f + travelled, wallLM,
                                              pf::physics::QueryTriggers::Ignore);
        if (hit && impactMark) {
            pf::InstantiateOptions options;
            options.position = hit->point;
            options.rotation = pf::look_rotation(hit->normal, std::abs(hit->normal.y) > 0.99f
                                                                  ? glm::vec3(0, 0, 1)
                                                                  : glm::vec3(0, 1, 0));
            pf::instantiate(object().world(), *impactMark.get(), options);
        }
        // A breakable piece (glass) behind the mark shatters whatever health it has left.
        if (hit && hit->collider)
            if (auto* piece = hit->collider->object().get_component<pf::fx::FracturePiece>())
                piece->damage(kShatterDamage);
    }
    object().world().destroy(&object());
}

namespace {
const pf::ComponentRegistrar<Bullet> bullet_type("Bullet", [](pf::TypeBuilder<Bullet>& t) {
    t.field("impactMark", &Bullet::impactMark)
        .field("wallLM", &Bullet::wallLM, pf::layer_mask_field())
        .field("Speed", &Bullet::Speed);
});
}  // namespace
