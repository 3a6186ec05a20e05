// Base of components that correct the animated pose after animation and cut-scenes (inverse
// kinematics). The AnimationSystem calls SolvePose once per frame while the component is enabled
// and active. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"

namespace pf {

class PoseSolver : public Behaviour {
public:
    virtual void solve_pose() = 0;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace pf
