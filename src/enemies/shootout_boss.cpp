/*
 * Adds patrol rounds and a minigun to the base enemy. BossRoutine waits for _shooting, which a hit
 * or an alert sets, then in each round runs to a point, fires, and waits for the hit points to
 * fall to a threshold. Firing itself is left to the base Update. An animator speed of 0, set by
 * Freeze, is how the routine recognises a frozen boss.
 */
#include "enemies/shootout_boss.h"

#include "flow/shootout_player_link.h"
#include "platform/animation/animator.h"
#include "platform/animation/pose_solver.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/routine/waits.h"

void ShootoutBoss::Start() {
    ShootoutEnemy::Start();  // a boss does not take the walking routine
    _navMesh = get_component<pf::nav::NavMeshAgent>();
    if (auto* agent = _navMesh.get()) {
        agent->speed = movementSpeed;
        agent->set_enabled(false);  // enabled for each run
    }
    _minigunCols.clear();
    if (pf::Object* gunObject = minigun.get())
        for (pf::Collider* c : gunObject->get_components_in_children<pf::Collider>(true))
            _minigunCols.emplace_back(c);
    // Must follow the base Start, which may raise maxHP. The division is whole: 100 hit points
    // give a first threshold of 67.
    _hpTreshold = maxHP - maxHP / 3;
    start_routine(BossRoutine());
}

pf::Routine ShootoutBoss::BossRoutine() {
    while (!_shooting) co_await pf::NextFrame{};
    if (disableMovement) {
        StartFiring();
        co_return;
    }
    for (int round = 0; round < 3; ++round) {
        if (IsDead) co_return;
        const bool animating = _anim.get() && _anim->speed != 0;
        if (animating) {
            _anim->play("Run");
            _anim->set_bool("Moving", true);
        }
        // The base Update turns and fires while this is set, so it is cleared for the run and set
        // again by StartFiring.
        _shooting = false;
        // Without any points the target is the boss's own place: the distance is 0, the loop below
        // ends in its first pass and the boss fights where it is.
        glm::vec3 target = transform().position();
        pf::Object* points = waypoint.get();
        if (points && points->child_count() > 0) {
            if (_waypointIndex >= points->child_count()) _waypointIndex = 0;
            target = points->child(_waypointIndex)->transform().position();
        }
        ++_rounds;
        _running = true;
        if (auto* agent = _navMesh.get()) {
            agent->set_enabled(true);
            agent->set_destination(target);
        }
        for (;;) {
            // Die has already disabled the agent by now, so the routine can simply end.
            if (IsDead) co_return;
            if (glm::distance(transform().position(), target) <= waypointTreshold) break;
            if (!_anim.get() || _anim->speed == 0) break;
            // Without an agent (or off the mesh) the run would never end: the boss fights here.
            if (!_navMesh.get()) break;
            co_await pf::NextFrame{};
        }
        _running = false;
        if (auto* agent = _navMesh.get()) agent->set_enabled(false);
        if (_anim.get() && _anim->speed != 0) {
            StartFiring();
            // Advances only after a run that ended in firing; a boss frozen on the way keeps its
            // index.
            ++_waypointIndex;
            if (points && _waypointIndex >= points->child_count()) _waypointIndex = 0;
        } else if (ShootoutPlayerLink* player = FindPlayer()) {
            // Frozen mid-run by the final shot: it only turns to face the hero.
            glm::vec3 d = player->ControllerBehaviour().transform().position() - transform().position();
            d.y = 0;
            if (glm::length(d) > 1e-4f) transform().set_forward(glm::normalize(d));
        }
        while (!IsDead && HP > _hpTreshold) co_await pf::NextFrame{};
        if (IsDead) co_return;
        // Counts from the hit points actually left, not from the old threshold. With maxHP 100, a
        // hit that takes the boss from 70 to 60 makes the next threshold 27, not 34. A threshold
        // below zero cannot be reached alive, so that round lasts until death.
        _hpTreshold = HP - maxHP / 3;
    }
}

void ShootoutBoss::StartFiring() {
    _shooting = true;
    if (auto* a = _anim.get()) {
        a->play("Minigun Shoot");
        a->set_bool("Moving", false);
    }
}

void ShootoutBoss::Freeze() {
    // The clip is chosen before the base sets the animator's speed to 0, so the boss stops in its
    // firing pose.
    if (auto* a = _anim.get()) a->play("Minigun Shoot");
    ShootoutEnemy::Freeze();
}

void ShootoutBoss::Die(glm::vec3 dir) {
    ShootoutEnemy::Die(dir);
    if (auto* agent = _navMesh.get()) agent->set_enabled(false);
    if (pf::Object* gunObject = minigun.get()) {
        // The base Die drops only the body in gun; the minigun is let go here. It is detached with
        // its world placement kept, then gets its colliders and becomes dynamic.
        gunObject->transform().set_parent(nullptr, true);
        for (auto& c : _minigunCols)
            if (auto* col = c.get()) col->set_enabled(true);
        if (auto* body = gunObject->get_component<pf::Rigidbody>()) body->set_kinematic(false);
    }
    for (pf::PoseSolver* ik : object().get_components_in_children<pf::PoseSolver>(true))
        ik->set_enabled(false);
}

namespace {
const pf::ComponentRegistrar<ShootoutBoss> boss_type(
    "ShootoutBoss", [](pf::TypeBuilder<ShootoutBoss>& t) {
        t.base<ShootoutEnemy>()
            .field("disableMovement", &ShootoutBoss::disableMovement)
            .field("waypointTreshold", &ShootoutBoss::waypointTreshold, pf::non_negative())
            .field("minigun", &ShootoutBoss::minigun);
    });
}  // namespace
