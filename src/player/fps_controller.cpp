/*
 * Turns the first-person shooter, runs him to the bomb and replaces him with a ragdoll when he
 * falls. The view is split in two: yaw turns this object and pitch turns only the arms, so aiming
 * up or down does not tilt the body. The run works from the body's forward direction and sets the
 * game state and shooting flag before it moves. The ragdoll path ends by switching this object
 * off.
 */
#include "player/fps_controller.h"

#include <cmath>

#include "flow/game_manager.h"
#include "framework/state_manager.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"
#include "player/fps_player_ragdoll.h"
#include "services/sfx_manager.h"

// x is the yaw and y the pitch. Both are stored, so later calls of ApplyRotation build on them.
void FPSController::SetStartingRotation(glm::vec2 rot) {
    _rotX = rot.x;
    _rotY = rot.y;
    ApplyRotation();
}

void FPSController::ApplyRotation() {
    transform().set_local_euler_angles({0, _rotX, 0});
    // Recoil is subtracted only when the angle is applied, and the aim itself stays untouched: a
    // pitch of 10 with a recoil of 3 shows as 7 and returns to 10 once the recoil is 0.
    if (auto* a = arms.get()) a->transform().set_local_euler_angles({_rotY - _recoilAngle, 0, 0});
}

// Falls back to the body's own position when no camera is set.
glm::vec3 FPSController::EyePosition() const {
    if (auto* c = cam.get()) return c->transform().position();
    return transform().position();
}

// Exactly one of three ways is taken: a ragdoll that is set up and started, a template that yields
// none, or no template. Only the last two fail the level directly from here.
void FPSController::Ragdoll() {
    const glm::vec3 at = transform().position();
    if (auto* sfx = SFXManager::instance) {
        sfx->PlayEnemyGruntSFX(at);
        sfx->PlayFinalShotHitSFX();
    }
    if (const pf::Template* t = ragdollPrefab.get()) {
        pf::InstantiateOptions options;
        // In first person the ragdoll is placed 1.3 lower than this object, so a body at height
        // 1.5 gives 0.2; in third person it keeps the same height.
        options.position = at - glm::vec3(0, _isTPS ? 0.0f : 1.3f, 0);
        options.rotation = transform().rotation();
        pf::Object* made = pf::instantiate(object().world(), *t, options);
        // A template that could not be instantiated and one without the component on its root both
        // end in the warning below.
        if (auto* ragdoll = made ? made->get_component<FPSPlayerRagdoll>() : nullptr) {
            ragdoll->SetWeapon(weaponType);
            ragdoll->Init({0, 0, -1});
        } else {
            pf::log_warning("first-person ragdoll '" + ragdollPrefab.name +
                            "' has no FPSPlayerRagdoll");
            if (GameManager::instance) GameManager::instance->LevelFailed();
        }
    } else if (GameManager::instance) {
        // Without a ragdoll the fall still fails the level.
        GameManager::instance->LevelFailed();
    }
    object().set_active(false);
}

void FPSController::MoveTowardsBomb(pf::Component* bomb) {
    // Must be checked before the routine starts, because RunToBomb stops shooting and changes the
    // game state before it looks at the bomb.
    if (!bomb) return;
    start_routine(RunToBomb(pf::Ref<pf::Component>(bomb)));
}

// Holds the bomb by reference and asks for it again each frame, since it may be destroyed during
// the run.
pf::Routine FPSController::RunToBomb(pf::Ref<pf::Component> bomb) {
    StopShooting = true;
    if (auto* a = _anim.get()) a->set_bool("Run", true);
    Tarsel::StateManager::SetState(Tarsel::State::Menu);
    if (GameManager::instance) GameManager::instance->FreezeShootoutTimer = true;
    if (pf::Component* b = bomb.get()) {
        glm::vec3 to = b->transform().position() - transform().position();
        // Height is dropped so that the body turns level. A bomb straight above or below leaves no
        // direction to normalize, and the current facing is kept.
        to.y = 0;
        if (to.x * to.x + to.z * to.z > 1e-10f) transform().set_forward(glm::normalize(to));
    }
    // Levels the arms for the run, clearing both pitch and recoil from the view.
    if (auto* a = arms.get()) a->transform().set_local_euler_angles({0, 0, 0});
    for (;;) {
        pf::Component* b = bomb.get();
        if (!b) co_return;
        // This distance includes height although the run is level: a bomb 4 ahead and 3 above is 5
        // away. distanceToBomb therefore has to be larger than the height difference for the run
        // to end here.
        if (glm::distance(transform().position(), b->transform().position()) <= distanceToBomb) {
            if (auto* a = _anim.get()) {
                a->set_bool("Run", false);
                a->set_bool("Holster", true);
            }
            // The bomb's own switch comes with the bomb.
            co_return;
        }
        // The direction was fixed before the loop and is not aimed again at a bomb that moves. At
        // a speed of 5, a frame of 0.02 seconds covers 0.1.
        transform().set_position(transform().position() +
                                 transform().forward() * runningSpeed * pf::Time::delta_time());
        co_await pf::NextFrame{};
    }
}

void FPSController::RegisterType() {
    // The function-local static makes repeated calls harmless: the type is registered on the first
    // one only.
    static const pf::ComponentRegistrar<FPSController> fps_controller_type(
        "FPSController", [](pf::TypeBuilder<FPSController>& t) {
            t.field("weaponType", &FPSController::weaponType)
                .field("runningSpeed", &FPSController::runningSpeed, pf::non_negative())
                .field("distanceToBomb", &FPSController::distanceToBomb, pf::non_negative())
                .field("cam", &FPSController::cam)
                .field("arms", &FPSController::arms)
                .field("rotationSpeed", &FPSController::rotationSpeed)
                .field("minRotX", &FPSController::minRotX)
                .field("maxRotX", &FPSController::maxRotX)
                .field("minRotY", &FPSController::minRotY)
                .field("maxRotY", &FPSController::maxRotY)
                .field("invertVerticalRotation", &FPSController::invertVerticalRotation)
                .field("introDelay", &FPSController::introDelay, pf::non_negative())
                .field("HPTreshold", &FPSController::HPTreshold)
                .field("HPBarBinkSpeed", &FPSController::HPBarBinkSpeed)
                .field("ragdollPrefab", &FPSController::ragdollPrefab)
                .field("enemyLM", &FPSController::enemyLM, pf::layer_mask_field())
                .field("gunRecoil", &FPSController::gunRecoil)
                .field("camShakeDuration", &FPSController::camShakeDuration, pf::non_negative())
                .field("camShakeMagnitude", &FPSController::camShakeMagnitude)
                .field("muzzleFlash", &FPSController::muzzleFlash)
                .field("CanShoot", &FPSController::CanShoot)
                .field("StopShooting", &FPSController::StopShooting)
                .operation("Ragdoll", &FPSController::Ragdoll);
        });
}

namespace {
// The comma expression runs the registration while the program's statics are initialised; the
// stored true has no other use.
const bool fps_controller_registered = (FPSController::RegisterType(), true);
}  // namespace
