// The last enemy of a combo level as the level flow sees it: hidden at level start, called in
// when one enemy is left. Implemented by the final combo enemy; found among a scene's
// behaviours with World::find_object_of_type<FinalComboLink>(). Main thread only; the link
// lives as long as the enemy's component.
#pragma once

namespace pf {
class Behaviour;
}  // namespace pf

class FinalComboLink {
public:
    virtual ~FinalComboLink() = default;

    // The enemy's behaviour: its object, transform and weak handle.
    virtual pf::Behaviour& FinalEnemyBehaviour() = 0;
    // Starts the run to its authored point, from where it fires at the runner.
    virtual void MoveToWaypoint() = 0;
};
