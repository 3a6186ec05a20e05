/*
 * Gives a victim double the look of the executed enemy and answers the events of its animation.
 * Awake settles the sunglasses once, ChangeMesh dresses the renderer that Body finds, and the Play
 * operations each fire their effect on call. The operations keep no state between them, so a clip
 * may call them in any order and repeat them.
 */
#include "enemies/execution_enemy.h"

#include "flow/level_camera.h"
#include "flow/level_settings.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/graphics/mesh_renderer.h"
#include "platform/graphics/particle_system.h"
#include "services/sfx_manager.h"
#include "services/weapon_type.h"

namespace {
// An empty reference is passed over, so a template may leave out effects that its clip still calls
// for.
void play(const pf::Ref<pf::ParticleSystem>& fx) {
    if (pf::ParticleSystem* p = fx.get()) p->play();
}
}  // namespace

void ExecutionEnemy::Awake() {
    // In the EndGame state the level's settings are not consulted and the glasses stay as
    // authored.
    if (Tarsel::StateManager::currentState == Tarsel::State::EndGame) return;
    pf::Object* glasses = sunglasses.get();
    if (!glasses) return;
    // Without settings in the world the glasses are left alone too. This code only hides: glasses
    // authored inactive are not switched on, whatever the setting says.
    const LevelSettings* settings = object().world().find_object_of_type<LevelSettings>(true);
    if (settings && !settings->EnableEnemySunglasses) glasses->set_active(false);
}

// Searches the children on each call and caches nothing, so the result follows changes in the
// hierarchy.
pf::SkinnedMeshRenderer* ExecutionEnemy::Body() const {
    return object().get_component_in_children<pf::SkinnedMeshRenderer>(true);
}

void ExecutionEnemy::ChangeMesh(std::shared_ptr<pf::render::Mesh> mesh,
                                std::shared_ptr<pf::render::Material> mat) {
    // Without a body renderer the call has no effect; callers that need to know can ask Body
    // first.
    pf::SkinnedMeshRenderer* body = Body();
    if (!body) return;
    if (mesh) body->sharedMesh = std::move(mesh);
    if (mat) body->set_material(std::move(mat));
}

// The five blood operations differ only in their particle system. Each is registered under its own
// name below, which lets an animation event choose the effect without an argument.
void ExecutionEnemy::PlayBlood1() {
    play(blood1Particles);
}
void ExecutionEnemy::PlayBlood2() {
    play(blood2Particles);
}
void ExecutionEnemy::PlayBlood3() {
    play(blood3Particles);
}
void ExecutionEnemy::PlayBlood4() {
    play(blood4Particles);
}
void ExecutionEnemy::PlayBlood5() {
    play(blood5Particles);
}

void ExecutionEnemy::PlayGrunt() {
    // The grunt is given the double's position, whereas the shot sound below is given only the
    // weapon type.
    if (SFXManager::instance) SFXManager::instance->PlayEnemyGruntSFX(transform().position());
}

void ExecutionEnemy::PlayMuzzleFlash() {
    play(muzzleFlash);
    if (SFXManager::instance) SFXManager::instance->PlayShotSFX(WeaponType::PISTOL);
    // The active camera kicks: the level's, or the win screen's showcase camera.
    for (LevelCamera* cam : object().world().find_objects_of_type<LevelCamera>()) cam->SetRecoil();
}

namespace {
// Content and animation events refer to these strings, not to the C++ names, so changing a string
// cuts the link to content already authored with it.
const pf::ComponentRegistrar<ExecutionEnemy> execution_enemy_type(
    "ExecutionEnemy", [](pf::TypeBuilder<ExecutionEnemy>& t) {
        t.field("sunglasses", &ExecutionEnemy::sunglasses)
            .field("muzzleFlash", &ExecutionEnemy::muzzleFlash)
            .field("blood1Particles", &ExecutionEnemy::blood1Particles)
            .field("blood2Particles", &ExecutionEnemy::blood2Particles)
            .field("blood3Particles", &ExecutionEnemy::blood3Particles)
            .field("blood4Particles", &ExecutionEnemy::blood4Particles)
            .field("blood5Particles", &ExecutionEnemy::blood5Particles)
            .operation("PlayBlood1", &ExecutionEnemy::PlayBlood1)
            .operation("PlayBlood2", &ExecutionEnemy::PlayBlood2)
            .operation("PlayBlood3", &ExecutionEnemy::PlayBlood3)
            .operation("PlayBlood4", &ExecutionEnemy::PlayBlood4)
            .operation("PlayBlood5", &ExecutionEnemy::PlayBlood5)
            .operation("PlayGrunt", &ExecutionEnemy::PlayGrunt)
            .operation("PlayMuzzleFlash", &ExecutionEnemy::PlayMuzzleFlash);
    });
}  // namespace
