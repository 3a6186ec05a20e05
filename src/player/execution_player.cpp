#include "player/execution_player.h"

#include <cstdint>

#include <glm/glm.hpp>

#include "camera/camera_controller.h"
#include "camera/freeze_frame.h"
#include "enemies/combo_enemy.h"
#include "enemies/enemy.h"
#include "enemies/execution_enemy.h"
#include "flow/game_manager.h"
#include "flow/level_camera.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "platform/routine/waits.h"
#include "player/player.h"
#include "services/haptic_player.h"
#include "services/sfx_manager.h"

namespace {
// The largest hit: every execution kill is instant.
constexpr int32_t kInstantKill = 2147483647;
}  // namespace

pf::Object* ExecutionPlayer::Stage() const {
    pf::Object* parent = object().parent();
    return parent ? parent : &const_cast<ExecutionPlayer*>(this)->object();
}

void ExecutionPlayer::StartExecution(Player* player, Enemy* enemy, Enemy* enem2) {
    if (_started) return;
    _started = true;
    start_routine(
        EndOfExecution(pf::Ref<Player>(player), pf::Ref<Enemy>(enemy), pf::Ref<Enemy>(enem2)));
    int extras = 0;
    for (ComboEnemy* extra : {enemy1.get(), enemy2.get()})
        if (extra) {
            extra->ExecutionStarted(object());
            if (!extra->IsDead) ++extras;
        }
    // The extras' kills are counted like any other: the level's total grows by them, so that
    // they never open the exit while the level's own enemies still stand.
    if (GameManager* gm = GameManager::instance) gm->EnemiesJoined(extras);
    if (!player) return;

    // The double wears the runner's body (the equipped skin) and its sunglasses.
    pf::SkinnedMeshRenderer* mine =
        object().get_component_in_children<pf::SkinnedMeshRenderer>(true);
    pf::SkinnedMeshRenderer* theirs =
        player->object().get_component_in_children<pf::SkinnedMeshRenderer>(true);
    if (mine && theirs) {
        theirs->draw_mesh();  // makes the authored primitive if it has not been drawn yet
        if (theirs->sharedMesh) mine->sharedMesh = theirs->sharedMesh;
        if (const pf::render::Material* m = theirs->material())
            mine->set_material(std::make_shared<pf::render::Material>(*m));
    }
    if (pf::Object* glasses = sunglasses.get())
        if (pf::Object* runnerGlasses = player->sunglasses.get())
            glasses->set_active(runnerGlasses->active_self());
}

pf::Routine ExecutionPlayer::EndOfExecution(pf::Ref<Player> player, pf::Ref<Enemy> enemy,
                                            pf::Ref<Enemy> enem2) {
    float length = 0, speed = 1;
    if (auto* a = get_component<pf::Animator>()) {
        length = a->current_clip_length(0);
        speed = a->current_state_speed(0);
    }
    // A state at speed 0 would never end its clip: it is waited for at its own length.
    co_await pf::WaitSeconds((speed > 0 ? length / speed : length) + Delay);

    pf::Object* stage = Stage();
    if (GameManager* gm = GameManager::instance) {
        gm->EnemyKilled();
        if (stage->get_components_in_children<ExecutionEnemy>(true).size() == 2) gm->EnemyKilled();
    }

    // The paired camera hands its pose to the main camera and goes.
    if (stage->child_count() > 0)
        if (pf::Object* last = stage->child(stage->child_count() - 1))
            if (auto* cam = last->get_component<pf::Camera>(); cam && cam->enabled()) {
                if (CameraController* cc = CameraController::instance)
                    cc->transform().set_position_and_rotation(last->transform().position(),
                                                              last->transform().rotation());
                object().world().destroy(last);
            }

    if (Enemy* e = enemy.get()) e->EnableMoneyObjs();
    if (Enemy* e = enem2.get()) e->EnableMoneyObjs();

    // The runner comes back where its double stands; its activation restores its height,
    // starts the next path here and brings back the drawing view.
    if (Player* p = player.get()) {
        p->transform().set_position(transform().position());
        p->object().set_active(true);
    }
    object().world().destroy(&object());
}

void ExecutionPlayer::Zoom(bool zoomIn) {
    if (_started) {
        if (CameraController* cc = CameraController::instance) cc->ToggleZoom(zoomIn);
        return;
    }
    // The win screen's showcase is filmed by its own camera, not by the level's hidden one.
    for (CameraController* cc : object().world().find_objects_of_type<CameraController>())
        if (cc->isSubCamera) cc->ToggleZoom(zoomIn);
}

void ExecutionPlayer::ZoomIn() {
    Zoom(true);
}

void ExecutionPlayer::ZoomOut() {
    Zoom(false);
}

void ExecutionPlayer::Fire(const pf::Ref<pf::ParticleSystem>& flash,
                           const pf::Ref<pf::ParticleSystem>& shell) {
    // The active camera kicks: the level's, or the win screen's showcase camera.
    for (LevelCamera* cam : object().world().find_objects_of_type<LevelCamera>()) cam->SetRecoil();
    if (HapticPlayer::instance) HapticPlayer::instance->PlayShotHaptic();
    if (SFXManager::instance) SFXManager::instance->PlayShotSFX(weaponType);
    if (pf::ParticleSystem* f = flash.get()) f->play();
    if (pf::ParticleSystem* s = shell.get()) s->play();
}

void ExecutionPlayer::PlayMuzzleFlashL() {
    Fire(muzzleFlashL, bulletShellL);
}

void ExecutionPlayer::PlayMuzzleFlashR() {
    Fire(muzzleFlashR, bulletShellR);
}

void ExecutionPlayer::PlayKick() {
    if (SFXManager::instance) SFXManager::instance->PlayKickSFX();
}

void ExecutionPlayer::TriggerFreezeCamera() {
    if (!EnableFreezeCamera) return;
    if (auto* f = Stage()->get_component_in_children<FreezeFrame>(true)) f->StartFreezeFrame();
}

void ExecutionPlayer::StopFreezeCamera() {
    if (!EnableFreezeCamera) return;
    if (auto* f = Stage()->get_component_in_children<FreezeFrame>(true)) f->StopFreezeFrame();
}

void ExecutionPlayer::Kill(const pf::Ref<ComboEnemy>& target) {
    // Only a started execution kills: the showcase plays the same events on the win screen.
    ComboEnemy* e = target.get();
    if (!_started || !e || e->IsDead) return;
    glm::vec3 dir = e->transform().position() - transform().position();
    const float len = glm::length(dir);
    dir = len < 0.00001f ? glm::vec3(0) : dir / len;
    e->TakeDamage(dir, kInstantKill);
}

void ExecutionPlayer::KillEnemy1() {
    Kill(enemy1);
}

void ExecutionPlayer::KillEnemy2() {
    Kill(enemy2);
}

namespace {
const pf::ComponentRegistrar<ExecutionPlayer> execution_player_type(
    "ExecutionPlayer", [](pf::TypeBuilder<ExecutionPlayer>& t) {
        t.field("weaponType", &ExecutionPlayer::weaponType)
            .field("sunglasses", &ExecutionPlayer::sunglasses)
            .field("muzzleFlashL", &ExecutionPlayer::muzzleFlashL)
            .field("muzzleFlashR", &ExecutionPlayer::muzzleFlashR)
            .field("bulletShellL", &ExecutionPlayer::bulletShellL)
            .field("bulletShellR", &ExecutionPlayer::bulletShellR)
            .field("enemy1", &ExecutionPlayer::enemy1)
            .field("enemy2", &ExecutionPlayer::enemy2)
            .field("Delay", &ExecutionPlayer::Delay)
            .field("EnableFreezeCamera", &ExecutionPlayer::EnableFreezeCamera)
            .operation("ZoomIn", &ExecutionPlayer::ZoomIn)
            .operation("ZoomOut", &ExecutionPlayer::ZoomOut)
            .operation("PlayMuzzleFlashL", &ExecutionPlayer::PlayMuzzleFlashL)
            .operation("PlayMuzzleFlashR", &ExecutionPlayer::PlayMuzzleFlashR)
            .operation("PlayKick", &ExecutionPlayer::PlayKick)
            .operation("TriggerFreezeCamera", &ExecutionPlayer::TriggerFreezeCamera)
            .operation("StopFreezeCamera", &ExecutionPlayer::StopFreezeCamera)
            .operation("KillEnemy1", &ExecutionPlayer::KillEnemy1)
            .operation("KillEnemy2", &ExecutionPlayer::KillEnemy2);
    });
}  // namespace
