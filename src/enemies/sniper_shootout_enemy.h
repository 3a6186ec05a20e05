// A target of sniper levels: it walks or runs over the navigation mesh (back and forth along
// authored points, or to random points nearby), never fires, and pays a coin reward on death,
// shown over its head and, while the game is being played, as coin icons flying to the
// counter. Metres, metres per second, coins. Behaviour on the target template's root; main
// thread only.
#pragma once

#include <cstdint>

#include "enemies/enemy_movement.h"
#include "enemies/shootout_enemy.h"

namespace pf {
namespace nav {
class NavMeshAgent;
}
namespace ui {
class Text;
}
}  // namespace pf

class SniperShootoutEnemy : public ShootoutEnemy {
public:
    EnemyMovement movementType = EnemyMovement::STATIONARY;
    float walkingSpeed = 1.5f;
    float runningSpeed = 4;
    bool disableReward = false;
    int32_t stationaryReward = 10;
    int32_t walkingReward = 20;
    int32_t runningReward = 30;
    pf::Ref<pf::Object> waypointsParent;  // may be empty: random points nearby
    float waypointDistance = 4;
    pf::Ref<pf::ui::Text> rewardDisplay;
    pf::Ref<pf::Object> arrow;
    int32_t cashPerIcon = 10;
    pf::TemplateRef cashIconPrefab;

    void Start() override;
    void Update() override {}
    void FixedUpdate() override;
    void Activate() override {}
    void Freeze() override;

    // Read by tests.
    int32_t Reward() const { return _reward; }
    int32_t CurrentWaypoint() const { return _currentWaypoint; }
    glm::vec3 WaypointPos() const { return _waypointPos; }
    // The next destination (exposed for tests of the back-and-forth order).
    void PickDestination();

protected:
    void Die(glm::vec3 dir) override;

private:
    int32_t _reward = 0;
    pf::Ref<pf::nav::NavMeshAgent> _navMesh;
    int32_t _currentWaypoint = 0;
    glm::vec3 _waypointPos{0};
    bool _movingBackwards = false;
};
