#include "level_objects/shootout_trigger.h"

#include "flow/game_manager.h"
#include "flow/runner_link.h"
#include "flow/shootout_player_link.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

void ShootoutTrigger::OnTriggerEnter(pf::Collider& other) {
    pf::Component* runner = RunnerEntering(other);
    if (!runner || _fired) return;
    _fired = true;
    pf::World& w = object().world();
    std::vector<pf::Ref<pf::Object>> players;
    const int gun = EquippedGun();
    const pf::Template* t = gun >= 0 && gun < int(FPSPlayerPrefabs.size())
                                ? FPSPlayerPrefabs[size_t(gun)].get()
                                : nullptr;
    if (t) {
        pf::InstantiateOptions options;
        options.position = transform().position() + glm::vec3(0, 1, 0);
        options.rotation = glm::quat(1, 0, 0, 0);
        if (pf::Object* made = pf::instantiate(w, *t, options)) {
            if (auto* link = made->get_component<ShootoutPlayerLink>())
                link->SetStartingRotation(startingRotation);
            players.emplace_back(made);
        }
    } else {
        pf::log_warning("shootout trigger '" + object().name() +
                        "' has no first-person player for gun " + std::to_string(gun));
    }
    const bool usingAnimation = !animationName.empty();
    if (usingAnimation) {
        if (pf::Object* at = playerPosBeforeAnim.get())
            runner->transform().set_position_and_rotation(at->transform().position(),
                                                          transform().rotation());
        if (RunnerLink* link = as_runner(runner)) link->PlayShootoutAnimation(animationName);
        if (pf::Object* d = door.get())
            if (auto* a = d->get_component<pf::Animator>()) a->set_enabled(true);
    }
    // Power-up players come with the power-ups.
    if (GameManager::instance)
        GameManager::instance->SwitchToFPSPlayer(
            players, shootoutTimer, usingAnimation, shootoutDelay, shootoutOffset,
            shootoutEndOffset, shootoutRotation, shootoutEndRotation, shootoutTweenSpeed);
    if (auto* c = get_component<pf::Collider>()) c->set_enabled(false);
    HideMarker();
}

namespace {
const pf::ComponentRegistrar<ShootoutTrigger> shootout_trigger_type(
    "ShootoutTrigger", [](pf::TypeBuilder<ShootoutTrigger>& t) {
        t.base<EndTrigger>()
            .field("door", &ShootoutTrigger::door)
            .field("playerPosBeforeAnim", &ShootoutTrigger::playerPosBeforeAnim)
            .field("animationName", &ShootoutTrigger::animationName)
            .field("shootoutDelay", &ShootoutTrigger::shootoutDelay, pf::non_negative())
            .field("shootoutOffset", &ShootoutTrigger::shootoutOffset)
            .field("shootoutEndOffset", &ShootoutTrigger::shootoutEndOffset)
            .field("shootoutRotation", &ShootoutTrigger::shootoutRotation)
            .field("shootoutEndRotation", &ShootoutTrigger::shootoutEndRotation)
            .field("shootoutTweenSpeed", &ShootoutTrigger::shootoutTweenSpeed, pf::non_negative())
            .field("FPSPlayerPrefabs", &ShootoutTrigger::FPSPlayerPrefabs)
            .field("flameFPSPlayer", &ShootoutTrigger::flameFPSPlayer)
            .field("lightningFPSPlayer", &ShootoutTrigger::lightningFPSPlayer)
            .field("rocketFPSPlayer", &ShootoutTrigger::rocketFPSPlayer)
            .field("shootoutTimer", &ShootoutTrigger::shootoutTimer, pf::non_negative())
            .field("startingRotation", &ShootoutTrigger::startingRotation);
    });
}  // namespace
