// The minigun boss of a first-person shootout: once alerted it runs over the navigation mesh
// to a patrol point (a child of `waypoint`) and fights there until it has lost a third of its
// maximum hit points, three times over; then it fights where it stands. On death its minigun
// falls from its hands and the arms' inverse kinematics lets go. Metres, seconds of game
// time. Behaviour on the boss template's root; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "enemies/shootout_enemy.h"

namespace pf {
namespace nav {
class NavMeshAgent;
}
}  // namespace pf

class ShootoutBoss : public ShootoutEnemy {
public:
    bool disableMovement = false;    // never leaves its place
    float waypointTreshold = 0.6f;   // arrival distance
    pf::Ref<pf::Object> minigun;     // the weapon: colliders and a rigid body under it

    void Start() override;
    void Freeze() override;

    // Read by tests and the autoplay.
    int32_t WaypointIndex() const { return _waypointIndex; }
    int32_t HpTreshold() const { return _hpTreshold; }
    int Rounds() const { return _rounds; }     // patrol legs begun
    bool Running() const { return _running; }  // on its way to a point

protected:
    void Die(glm::vec3 dir) override;

private:
    pf::Routine BossRoutine();
    void StartFiring();

    pf::Ref<pf::nav::NavMeshAgent> _navMesh;
    int32_t _waypointIndex = 0;
    std::vector<pf::Ref<pf::Collider>> _minigunCols;
    int32_t _hpTreshold = 0;
    int _rounds = 0;
    bool _running = false;
};
