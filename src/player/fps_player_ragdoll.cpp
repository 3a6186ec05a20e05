/*
 * Plays out a lost shootout in one routine, started by SetWeapon, which holds the global time
 * scale until it ends. Two clocks run in it: real time for its length and slowed game time for the
 * camera's drift.
 */
#include "player/fps_player_ragdoll.h"

#include "flow/game_manager.h"
#include "framework/state_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/routine/waits.h"
#include "platform/time/time.h"

void FPSPlayerRagdoll::SetWeapon(WeaponType weaponType) {
    const size_t i = size_t(weaponType);
    // A type beyond the list or an empty slot shows no weapon; the slow motion still runs.
    if (i < weapons.size())
        if (auto* w = weapons[i].get()) w->set_active(true);
    start_routine(SlowMotion());
}

pf::Routine FPSPlayerRagdoll::SlowMotion() {
    // Time runs normally again however the routine ends.
    struct RestoreTime {
        // Also covers a routine dropped between frames, which would otherwise leave the whole game
        // slow.
        ~RestoreTime() { pf::Time::set_time_scale(1); }
    } restore;
    pf::Time::set_time_scale(slowMoTimeScale);
    Tarsel::StateManager::SetState(Tarsel::State::Menu);
    float t = 0;
    while (t < slowMoDuration) {
        t += pf::Time::unscaled_delta_time();
        // With the default values the drift comes to about 1 * 0.3 * 1.2 = 0.36 m.
        if (auto* c = cam.get())
            c->transform().set_position(c->transform().position() -
                                        glm::vec3(0, 0, camTweenSpeed * pf::Time::delta_time()));
        co_await pf::NextFrame{};
    }
    pf::Time::set_time_scale(1);
    if (GameManager::instance) GameManager::instance->LevelFailed();
}

namespace {
const pf::ComponentRegistrar<FPSPlayerRagdoll> fps_player_ragdoll_type(
    "FPSPlayerRagdoll", [](pf::TypeBuilder<FPSPlayerRagdoll>& t) {
        t.base<PlayerRagdoll>()
            .field("weapons", &FPSPlayerRagdoll::weapons)
            .field("cam", &FPSPlayerRagdoll::cam)
            .field("slowMoTimeScale", &FPSPlayerRagdoll::slowMoTimeScale, pf::non_negative())
            .field("slowMoDuration", &FPSPlayerRagdoll::slowMoDuration, pf::non_negative())
            .field("camTweenSpeed", &FPSPlayerRagdoll::camTweenSpeed);
    });
}  // namespace
