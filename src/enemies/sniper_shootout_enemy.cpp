/*
 * Moves a target about on a navigation agent and pays a reward when it dies. Start turns the
 * movement type into a speed, a clip and a reward, then asks PickDestination for the first goal;
 * FixedUpdate asks for another whenever the agent has nearly arrived. Goals come from the children
 * of waypointsParent, walked back and forth, or from random directions when there is no parent.
 * Die stops the agent, books the reward and scatters cash icons over the in-game screen.
 */
#include "enemies/sniper_shootout_enemy.h"

#include <string>

#include "flow/exploding_icon.h"
#include "flow/game_manager.h"
#include "flow/icon_target.h"
#include "framework/state_manager.h"
#include "platform/animation/animator.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/graphics/camera_component.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/ui/text.h"

void SniperShootoutEnemy::Start() {
    ShootoutEnemy::Start();
    _navMesh = get_component<pf::nav::NavMeshAgent>();
    pf::nav::NavMeshAgent* agent = _navMesh.get();
    pf::Animator* a = _anim.get();
    switch (movementType) {
        case EnemyMovement::RUNNING:
            _reward = runningReward;
            if (agent) agent->speed = runningSpeed;
            if (a) a->play("Run");
            break;
        case EnemyMovement::WALKING:
            _reward = walkingReward;
            if (agent) agent->speed = walkingSpeed;
            if (a) a->play("Walk");
            break;
        case EnemyMovement::STATIONARY:
            _reward = stationaryReward;
            if (agent) agent->set_enabled(false);
            break;
    }
    if (disableReward) {
        // Overrides the reward chosen by movement type; with zero, Die adds nothing and makes no
        // icons.
        _reward = 0;
        if (auto* label = rewardDisplay.get()) label->object().set_active(false);
        if (auto* o = arrow.get()) o->set_active(true);
    } else if (auto* label = rewardDisplay.get()) {
        label->text = std::to_string(_reward);
    }
    // A stationary enemy had its agent disabled above, so it is given no goal.
    if (agent && agent->enabled()) PickDestination();
}

void SniperShootoutEnemy::FixedUpdate() {
    pf::nav::NavMeshAgent* agent = _navMesh.get();
    // The agent's enabled state doubles as the switch for wandering: stationary and frozen enemies
    // stop here.
    if (IsDead || !agent || !agent->is_active_and_enabled()) return;
    if (agent->remaining_distance() < 0.1f) PickDestination();
}

void SniperShootoutEnemy::PickDestination() {
    pf::Object* parent = waypointsParent.get();
    const int count = parent ? parent->child_count() : 0;
    if (parent && count >= 2) {
        if (!_movingBackwards) {
            // The index moves before it is used and turns round at the ends without repeating
            // them. With three points, starting from 0, it gives 1, 2, 1, 0, 1. Both turns need a
            // second point, hence the count test above.
            if (++_currentWaypoint >= count) _movingBackwards = true, _currentWaypoint = count - 2;
        } else {
            if (--_currentWaypoint < 0) _movingBackwards = false, _currentWaypoint = 1;
        }
        _waypointPos = parent->child(_currentWaypoint)->transform().position();
    } else if (parent) {
        // One point or none: nowhere to go back and forth between; it stays.
        _waypointPos = count == 1 ? parent->child(0)->transform().position()
                                  : transform().position();
    } else {
        // A random mix of forward and right gives only the direction; the length is normalised
        // away. An offset of (0.3, 0, 0.4) has length 0.5, so with a waypointDistance of 5 the
        // goal lies at (3, 0, 4) from here.
        glm::vec3 d = transform().forward() * pf::Random::range(-1.0f, 1.0f) +
                      transform().right() * pf::Random::range(-1.0f, 1.0f);
        d.y = 0;
        const float len = glm::length(d);
        // A nearly zero direction cannot be normalised, so the enemy keeps its place for this
        // pick.
        _waypointPos = len > 1e-5f ? transform().position() + d / len * waypointDistance
                                   : transform().position();
    }
    if (auto* agent = _navMesh.get())
        if (agent->is_active_and_enabled()) agent->set_destination(_waypointPos);
}

void SniperShootoutEnemy::Freeze() {
    ShootoutEnemy::Freeze();
    // The agent moves the object by itself, so freezing the base behaviour alone would not stop
    // the walk.
    if (auto* agent = _navMesh.get()) agent->set_enabled(false);
}

void SniperShootoutEnemy::Die(glm::vec3 dir) {
    ShootoutEnemy::Die(dir);
    // FixedUpdate already picks no new goals for the dead, but the agent would still walk to the
    // last one.
    if (auto* agent = _navMesh.get()) agent->set_enabled(false);
    // The label's parent is destroyed, taking the label with it; a label without a parent is left
    // alone.
    if (auto* label = rewardDisplay.get())
        if (pf::Object* holder = label->object().parent()) object().world().destroy(holder);
    GameManager* gm = GameManager::instance;
    // Booked before the early returns below, so the reward counts even when no icons can be shown.
    if (gm) gm->AdditionalReward += _reward;
    // The cashPerIcon test also protects the division in the loop.
    if (Tarsel::StateManager::currentState != Tarsel::State::Game || cashPerIcon <= 0 || !cashIconPrefab)
        return;
    pf::Object* screen = object().world().find("Canvas/Safe Area/In-Game Screen");
    pf::Camera* cam = pf::Camera::main();
    if (!screen || !cam) return;
    // Projected once, so the icons all start from the same screen point.
    const glm::vec3 at = cam->world_to_screen_point(transform().position() + glm::vec3(0, 1.35f, 0));
    // A reward of 300 at 100 per icon makes three icons, each initialised with 100.
    for (int i = 0; i < _reward / cashPerIcon; ++i) {
        pf::InstantiateOptions options;
        options.parent = &screen->transform();
        pf::Object* icon = pf::instantiate(object().world(), *cashIconPrefab.get(), options);
        if (!icon) return;
        set_icon_screen_position(*icon, glm::vec2(at));
        if (auto* e = icon->get_component<ExplodingIcon>()) e->Init(cashPerIcon);
    }
}

namespace {
const pf::ComponentRegistrar<SniperShootoutEnemy> sniper_type(
    "SniperShootoutEnemy", [](pf::TypeBuilder<SniperShootoutEnemy>& t) {
        t.base<ShootoutEnemy>()
            .field("movementType", &SniperShootoutEnemy::movementType)
            .field("walkingSpeed", &SniperShootoutEnemy::walkingSpeed, pf::non_negative())
            .field("runningSpeed", &SniperShootoutEnemy::runningSpeed, pf::non_negative())
            .field("disableReward", &SniperShootoutEnemy::disableReward)
            .field("stationaryReward", &SniperShootoutEnemy::stationaryReward, pf::non_negative())
            .field("walkingReward", &SniperShootoutEnemy::walkingReward, pf::non_negative())
            .field("runningReward", &SniperShootoutEnemy::runningReward, pf::non_negative())
            .field("waypointsParent", &SniperShootoutEnemy::waypointsParent)
            .field("waypointDistance", &SniperShootoutEnemy::waypointDistance, pf::non_negative())
            .field("rewardDisplay", &SniperShootoutEnemy::rewardDisplay)
            .field("arrow", &SniperShootoutEnemy::arrow)
            .field("cashPerIcon", &SniperShootoutEnemy::cashPerIcon, pf::non_negative())
            .field("cashIconPrefab", &SniperShootoutEnemy::cashIconPrefab);
    });
}  // namespace
