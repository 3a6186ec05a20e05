/*
 * Hands the level over from the runner to first-person players. On the runner's first entry it
 * builds a list of players, the equipped gun's first and then one for each kind of power-up held,
 * optionally starts an entry animation and the door, and passes the list with the authored timings
 * and offsets to the game manager. Finally it switches its own collider and marker off. Missing
 * templates are logged and skipped, so the list can be empty.
 */
#include "level_objects/shootout_trigger.h"

#include "flow/equipped_gun.h"
#include "flow/game_manager.h"
#include "flow/power_up_counts.h"
#include "flow/runner_link.h"
#include "flow/shootout_player_link.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

// Reads the gun type from whichever EquippedGunSource the world holds; without a world or a source
// the answer is gun 0.
int ShootoutTrigger::EquippedGun(const pf::World* world) {
    const EquippedGunSource* shop = world ? world->find_object_of_type<EquippedGunSource>() : nullptr;
    return shop ? int(shop->EquippedGunType()) : 0;
}

// Tries the slot numbered like the gun, then the first filled slot. With three slots and gun 5,
// the range check fails and slot 0 is used if filled; null means no slot has a template.
const pf::Template* ShootoutTrigger::PlayerTemplateFor(int gun) const {
    if (gun >= 0 && gun < int(FPSPlayerPrefabs.size()))
        if (const pf::Template* t = FPSPlayerPrefabs[size_t(gun)].get()) return t;
    for (const pf::TemplateRef& ref : FPSPlayerPrefabs)
        if (const pf::Template* t = ref.get()) {
            pf::log_warning("shootout trigger '" + object().name() +
                            "' has no first-person player for gun " + std::to_string(gun) +
                            "; the first one it has takes its place");
            return t;
        }
    return nullptr;
}

// Appends to players only when instantiation gives an object, so the list holds no failed entries.
void ShootoutTrigger::MakePlayer(const pf::Template& t, std::vector<pf::Ref<pf::Object>>& players) {
    pf::InstantiateOptions options;
    options.position = transform().position() + glm::vec3(0, 1, 0);
    // Identity rotation, as glm takes w first; the authored starting rotation goes through the
    // ShootoutPlayerLink instead.
    options.rotation = glm::quat(1, 0, 0, 0);
    if (pf::Object* made = pf::instantiate(object().world(), t, options)) {
        if (auto* link = made->get_component<ShootoutPlayerLink>())
            link->SetStartingRotation(startingRotation);
        players.emplace_back(made);
    }
}

void ShootoutTrigger::OnTriggerEnter(pf::Collider& other) {
    pf::Component* runner = RunnerEntering(other);
    if (!runner || _fired) return;
    // The runner can have several colliders; setting this first keeps later ones from making a
    // second set of players.
    _fired = true;
    pf::World& w = object().world();
    std::vector<pf::Ref<pf::Object>> players;
    const int gun = EquippedGun(&w);
    if (const pf::Template* t = PlayerTemplateFor(gun)) {
        MakePlayer(*t, players);
    } else {
        pf::log_warning("shootout trigger '" + object().name() +
                        "' has no first-person player for gun " + std::to_string(gun));
    }
    // An empty animationName means no entry animation: the runner is not moved and the door's
    // animator is left alone.
    const bool usingAnimation = !animationName.empty();
    if (usingAnimation) {
        // The position comes from the marker object but the rotation from this trigger, so turning
        // the marker has no effect.
        if (pf::Object* at = playerPosBeforeAnim.get())
            runner->transform().set_position_and_rotation(at->transform().position(),
                                                          transform().rotation());
        if (RunnerLink* link = as_runner(runner)) link->PlayShootoutAnimation(animationName);
        if (pf::Object* d = door.get())
            if (auto* a = d->get_component<pf::Animator>()) a->set_enabled(true);
    }
    // One more player per kind of power-up held, each weapon after the gun.
    if (const auto* held = w.find_object_of_type<PowerUpCounts>()) {
        // The table order is the order of the extra players in the list. Holding 2 rockets, 0
        // flames and 1 lightning adds a rocket player, then a lightning player.
        const struct {
            PowerUpType type;
            const pf::TemplateRef* player;
            const char* name;
        } kinds[] = {{PowerUpType::ROCKET, &rocketFPSPlayer, "rocketFPSPlayer"},
                     {PowerUpType::FLAME, &flameFPSPlayer, "flameFPSPlayer"},
                     {PowerUpType::LIGHTNING, &lightningFPSPlayer, "lightningFPSPlayer"}};
        for (const auto& k : kinds) {
            // Only whether the count is above zero matters; holding several of one kind still adds
            // one player.
            if (held->GetPowerUpCount(k.type) <= 0) continue;
            if (const pf::Template* t = k.player->get())
                MakePlayer(*t, players);
            else
                pf::log_warning("shootout trigger '" + object().name() + "' has no " + k.name +
                                "; that power-up is not offered in this shootout");
        }
    }
    // Called after the list is complete and the animation has been requested; usingAnimation tells
    // the manager which kind of entry this is.
    if (GameManager::instance)
        GameManager::instance->SwitchToFPSPlayer(
            players, shootoutTimer, usingAnimation, shootoutDelay, shootoutOffset,
            shootoutEndOffset, shootoutRotation, shootoutEndRotation, shootoutTweenSpeed);
    // Closes the volume after use, in addition to the _fired flag, which covers contacts already
    // under way.
    if (auto* c = get_component<pf::Collider>()) c->set_enabled(false);
    HideMarker();
}

namespace {
const pf::ComponentRegistrar<ShootoutTrigger> shootout_trigger_type(
    "ShootoutTrigger", [](pf::TypeBuilder<ShootoutTrigger>& t) {
        // Registering EndTrigger as the base keeps its Activate operation tied to this type; the
        // names below are the keys used in authored content.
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
