/*
 * Plays the execution scene and then hands the level over to the player. PlayExecution starts
 * SceneRoutine, which equips both animators, turns the camera to the pair, waits out the clip and
 * calls FinishScene. When the routine is stopped early, SceneGuard calls FinishScene instead, and
 * _ended makes it act only once. The zoom, shot and kick operations stand apart from this flow and
 * change none of its state.
 */
#include "enemies/execution_boss.h"

#include "enemies/running_character.h"
#include "flow/level_camera.h"
#include "flow/runner_link.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/graphics/particle_system.h"
#include "platform/log/log.h"
#include "platform/routine/waits.h"
#include "services/haptic_player.h"
#include "services/sfx_manager.h"

namespace {

LevelCamera* level_camera(pf::World& w) {
    return w.find_object_of_type<LevelCamera>(true);
}

// Ends the scene when its routine stops early (the boss destroyed mid-scene): the camera's
// boss framing ends and the runner is free to draw, so a level never stays locked.
struct SceneGuard {
    // A Ref and not a plain pointer, so that a boss already gone reads as null and the guard does
    // nothing.
    pf::Ref<ExecutionBoss> boss;
    bool done = false;
    ~SceneGuard() {
        if (done) return;
        if (ExecutionBoss* b = boss.get()) b->FinishScene();
    }
};

}  // namespace

void ExecutionBoss::Awake() {
    if (auto* d = drawPoint.get()) d->set_active(false);
}

void ExecutionBoss::PlayExecution() {
    // _ended is tested too because FinishScene clears _playing; with _playing alone a finished
    // scene could be started again.
    if (_playing || _ended) return;
    _playing = true;
    start_routine(SceneRoutine());
}

// Reads the state the animator is in at the moment of the call, so it fits the execution clip only
// once that clip is current. A 3 second clip at speed 1.5 gives 3 / 1.5 + 1 = 3 seconds. A speed
// of 0 or less counts the clip at its plain length, and without an animator the result is 1.
float ExecutionBoss::SceneSeconds() const {
    auto* anim = get_component<pf::Animator>();
    if (!anim) return 1.0f;
    const float length = anim->current_clip_length(0);
    const float speed = anim->current_state_speed(0);
    return (speed > 0 ? length / speed : length) + 1.0f;
}

pf::Routine ExecutionBoss::SceneRoutine() {
    SceneGuard guard{pf::Ref<ExecutionBoss>(this)};
    pf::World& w = object().world();
    auto* anim = get_component<pf::Animator>();
    if (anim) {
        if (controllerA) anim->set_controller(controllerA.asset);
        anim->set_apply_root_motion(true);
    }
    pf::Object* victim = enemy.get();
    if (victim) {
        if (auto* va = victim->get_component<pf::Animator>()) {
            if (controllerB) va->set_controller(controllerB.asset);
            va->set_apply_root_motion(true);
        }
    }
    if (LevelCamera* cam = level_camera(w)) {
        // Stays on until FinishScene turns it off, even when there is no victim to frame.
        cam->SetBossExecutionPlaying(true);
        if (victim) cam->StartExecutionCamera(&transform(), &victim->transform());
    }
    // The frame in between lets the controller set above enter its state before SceneSeconds
    // measures the clip.
    co_await pf::NextFrame{};
    co_await pf::WaitSeconds(SceneSeconds());
    // Marks the normal end before FinishScene, whose last step destroys this object, so the guard
    // leaves the boss alone when the routine unwinds.
    guard.done = true;
    FinishScene();
}

void ExecutionBoss::FinishScene() {
    if (_ended) return;
    // Set before the other steps, because destroying the boss below can stop a routine that is
    // still waiting, and its guard then calls back into this method.
    _ended = true;
    _playing = false;
    pf::World& w = object().world();
    if (LevelCamera* cam = level_camera(w)) cam->SetBossExecutionPlaying(false);
    if (RunningCharacter* runner = runningBoss.get()) {
        // Root motion may have carried the boss away from its starting place, so the copy takes
        // over the present position. It is moved before it is activated, so it does not appear
        // elsewhere first, and runs along +z.
        runner->transform().set_position(transform().position());
        runner->object().set_active(true);
        runner->StartRunning({0, 0, 1});
    }
    if (LevelCamera* cam = level_camera(w)) cam->ToggleMoveCamera(false, false);
    RunnerLink* hero = w.find_object_of_type<RunnerLink>();
    if (hero) hero->ShowTextBubble();
    if (auto* d = drawPoint.get()) d->set_active(true);
    // The runner is freed after the marker is shown, so that drawing opens with its starting point
    // in place.
    if (hero) hero->SetBusy(false);
    // Comes last, since the steps above still use this object's transform and world.
    w.destroy(&object());
}

void ExecutionBoss::ZoomIn() {
    if (LevelCamera* cam = level_camera(object().world())) cam->ToggleZoom(true);
}

void ExecutionBoss::ZoomOut() {
    if (LevelCamera* cam = level_camera(object().world())) cam->ToggleZoom(false);
}

// Common to both pistols. Camera, haptics, sound and particles are each optional, and a missing
// one drops only its own part of the shot.
void ExecutionBoss::Shot(pf::ParticleSystem* flash, pf::ParticleSystem* shell) {
    if (LevelCamera* cam = level_camera(object().world())) cam->SetRecoil();
    if (auto* h = HapticPlayer::instance) h->PlayShotHaptic();
    if (auto* s = SFXManager::instance) s->PlayShotSFX(WeaponType::PISTOL);
    if (flash) flash->play();
    if (shell) shell->play();
}

void ExecutionBoss::PlayMuzzleFlashL() {
    Shot(muzzleFlashL.get(), bulletShellL.get());
}

void ExecutionBoss::PlayMuzzleFlashR() {
    Shot(muzzleFlashR.get(), bulletShellR.get());
}

void ExecutionBoss::PlayKick() {
    if (auto* s = SFXManager::instance) s->PlayKickSFX();
}

namespace {
const pf::ComponentRegistrar<ExecutionBoss> execution_boss_type(
    "ExecutionBoss", [](pf::TypeBuilder<ExecutionBoss>& t) {
        t.field("controllerA", &ExecutionBoss::controllerA)
            .field("controllerB", &ExecutionBoss::controllerB)
            .field("drawPoint", &ExecutionBoss::drawPoint)
            .field("enemy", &ExecutionBoss::enemy)
            .field("runningBoss", &ExecutionBoss::runningBoss)
            .field("muzzleFlashL", &ExecutionBoss::muzzleFlashL)
            .field("muzzleFlashR", &ExecutionBoss::muzzleFlashR)
            .field("bulletShellL", &ExecutionBoss::bulletShellL)
            .field("bulletShellR", &ExecutionBoss::bulletShellR)
            .operation("PlayExecution", &ExecutionBoss::PlayExecution)
            .operation("ZoomIn", &ExecutionBoss::ZoomIn)
            .operation("ZoomOut", &ExecutionBoss::ZoomOut)
            .operation("PlayMuzzleFlashL", &ExecutionBoss::PlayMuzzleFlashL)
            .operation("PlayMuzzleFlashR", &ExecutionBoss::PlayMuzzleFlashR)
            .operation("PlayKick", &ExecutionBoss::PlayKick);
    });
}  // namespace
