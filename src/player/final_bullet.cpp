/*
 * Flies the last shot of a shootout to its target, kills there and pulls the camera back. Init
 * aims the bullet, records the start and the distance to cover, and sets the launch flag that
 * Update and FixedUpdate wait for. Update raises the speed and watches the distance flown, while
 * FixedUpdate does the moving through Move. On arrival Update starts Hit once, which takes over
 * Move for the way back and restores normal time when it ends.
 */
#include "player/final_bullet.h"

#include <glm/gtx/quaternion.hpp>

#include "enemies/enemy_head.h"
#include "enemies/shootout_enemy.h"
#include "flow/game_manager.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/fx/floating_text_service.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/physics/rigidbody.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "services/haptic_player.h"
#include "services/sfx_manager.h"

void FinalBullet::Init(pf::Object* obj, glm::vec3 hitPoint) {
    _rb = get_component<pf::Rigidbody>();
    _mr = get_component<pf::MeshRenderer>();
    _obj.reset(obj);
    const glm::vec3 to = hitPoint - transform().position();
    // Turns the up axis onto the line of flight, because FixedUpdate moves along up. A target at
    // the bullet's own position has no direction to normalize, so the rotation is then left alone.
    if (glm::dot(to, to) > 1e-10f)
        transform().set_rotation(glm::rotation(glm::vec3(0, 1, 0), glm::normalize(to)));
    GameManager* gm = GameManager::instance;
    const bool sniper = gm && gm->LevelType == ::LevelType::SNIPER;
    // A sniper level keeps its time scale during the flight and slows down only in Hit; the others
    // are slow from launch until the pull-back ends.
    if (!sniper) pf::Time::set_time_scale(timeScaleUntilHit);
    _speed = initialSpeed;
    _startPos = transform().position();
    _targetDistance = glm::length(to);
    for (ShootoutEnemy* e : object().world().find_objects_of_type<ShootoutEnemy>())
        e->ActivateRagdollInterpolation();
    if (gm)
        if (auto* frame = gm->BloodFrame.get()) frame->object().set_active(false);
    if (auto* texts = pf::fx::FloatingTextService::instance()) texts->set_visible(false);
    if (auto* sfx = SFXManager::instance) sfx->PlayFinalShotSFX();
    Tarsel::StateManager::SetState(Tarsel::State::Inventory);
    // The riding camera looks along the flight with the horizon level.
    if (object().child_count() > 0) {
        pf::Transform& camera = object().child(0)->transform();
        camera.set_forward(camera.forward());
    }
    _launched = true;
}

void FinalBullet::Update() {
    if (!_launched || _enemyHit) return;
    const float dt = pf::Time::delta_time();
    // With the default values the speed goes from 10 to 20 metres per second after half a second.
    _speed += speedIncrease * dt;
    if (object().child_count() > 0) {
        pf::Transform& camera = object().child(0)->transform();
        // Local down is behind the bullet, since it flies along its up axis.
        camera.set_local_position(camera.local_position() -
                                  glm::vec3(0, cameraRecedeSpeed * dt, 0));
    }
    // Arrival is judged by distance from the start, not by a collision, so a fast step past the
    // target still counts. A target 10 metres away with an offset of 0.3 is hit at 10.3 metres.
    if (glm::distance(transform().position(), _startPos) >= _targetDistance + distanceOffset) {
        // Set before the routine starts: it keeps Update from starting a second Hit and stops
        // FixedUpdate from driving forward against the pull-back.
        _enemyHit = true;
        start_routine(Hit());
    }
}

void FinalBullet::FixedUpdate() {
    if (_launched && !_enemyHit) Move(transform().up() * _speed);
}

// Without a free body each call advances one fixed step, so it has to be called once per physics
// step.
void FinalBullet::Move(glm::vec3 velocity) {
    // A body flies by physics; a bullet without one is moved by the step itself.
    if (pf::Rigidbody* rb = _rb.get(); rb && !rb->isKinematic)
        rb->set_velocity(velocity);
    else
        transform().set_position(transform().position() + velocity * pf::Time::fixed_delta_time());
}

pf::Routine FinalBullet::Hit() {
    if (auto* sfx = SFXManager::instance) sfx->PlayFinalShotHitSFX();
    if (auto* h = HapticPlayer::instance) h->PlayShotHaptic();
    GameManager* gm = GameManager::instance;
    if (gm && gm->LevelType == ::LevelType::SNIPER) pf::Time::set_time_scale(timeScaleUntilHit);
    // Time goes back to normal however the pull-back ends.
    struct RestoreTime {
        ~RestoreTime() { pf::Time::set_time_scale(1); }
    } restore;
    // Taken once, so that the pull-back keeps to the line of flight even if the bullet is turned
    // later.
    const glm::vec3 up = transform().up();
    const glm::vec3 here = transform().position();
    if (pf::Object* o = _obj.get()) {
        // A head may also sit under a ShootoutEnemy, so it is ruled out here and goes to the head
        // branch. If the hit object is gone or is neither, nobody is killed but the pull-back
        // still runs.
        if (auto* body = o->get_component_in_parent<ShootoutEnemy>(); body && !o->get_component<EnemyHead>()) {
            body->force = force;
            body->SpawnBlood(here);
            if (applyLightning) {
                body->ApplyLightning();
                if (gm) ++gm->ShotsHit;
            } else {
                body->TakeDamage(up, 2147483647);
            }
        } else if (auto* head = o->get_component<EnemyHead>()) {
            // The push is set before the kill, as in the body branch, so that it is in place when
            // the enemy dies.
            if (auto* e = head->enemy.get()) e->force = force;
            head->KillEnemy(up, here, false, applyLightning, false, true);
        }
    }
    if (auto* mr = _mr.get()) mr->set_enabled(false);
    // Starts at 1 because child 0 carries the camera, which must go on filming.
    for (int i = 1; i < object().child_count(); ++i) object().child(i)->set_active(false);
    _tweening = true;
    const float step = pf::Time::fixed_delta_time() > 0 ? pf::Time::fixed_delta_time() : 0.02f;
    // Rounds to the nearest whole step: 0.8 seconds at 0.02 gives 40 steps, about 2.4 metres back
    // at a speed of 3. A duration of 0 gives no steps.
    const int steps = int(cameraTweenDuration / step + 0.5f);
    for (int i = 0; i < steps; ++i) {
        Move(-up * cameraTweenSpeed);
        co_await pf::WaitFixedStep{};
    }
    // A physics body would keep its last velocity after the loop; zero brings it to rest.
    Move(glm::vec3(0));
    _tweening = false;
    _done = true;
}

namespace {
const pf::ComponentRegistrar<FinalBullet> final_bullet_type(
    "FinalBullet", [](pf::TypeBuilder<FinalBullet>& t) {
        t.field("applyLightning", &FinalBullet::applyLightning)
            .field("force", &FinalBullet::force)
            .field("initialSpeed", &FinalBullet::initialSpeed, pf::non_negative())
            .field("speedIncrease", &FinalBullet::speedIncrease)
            .field("cameraRecedeSpeed", &FinalBullet::cameraRecedeSpeed)
            .field("timeScaleUntilHit", &FinalBullet::timeScaleUntilHit, pf::non_negative())
            .field("distanceOffset", &FinalBullet::distanceOffset)
            .field("cameraTweenSpeed", &FinalBullet::cameraTweenSpeed)
            .field("cameraTweenDuration", &FinalBullet::cameraTweenDuration, pf::non_negative());
    });
}  // namespace
