// Two-bone inverse kinematics (an arm or a leg): turns the root and mid bones so the tip reaches
// the target, bending in the plane that holds the pole (or the current bend without one). An
// unreachable target gets the chain fully stretched straight towards it. Runs after animation
// and cut-scenes each frame (AnimationSystem); with weight w the bones' local rotations move
// the fraction w of the way from their pose to the solution. World metres. Behaviour; main
// thread only.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/animation/pose_solver.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace pf {

class TwoBoneIK : public PoseSolver {
public:
    // Authored fields ("root", "mid", "tip", "target", "pole", "weight", "alignTip").
    Ref<Object> root;  // upper arm: its position is the shoulder
    Ref<Object> mid;   // forearm, a child (at any depth) of root: its position is the elbow
    Ref<Object> tip;   // hand, below mid: its position is what reaches the target
    Ref<Object> target;
    Ref<Object> pole;        // optional: the elbow bends towards it
    float weight = 1.0f;     // 0..1
    bool align_tip = false;  // the tip also takes the target's world rotation (by weight)

    void solve_pose() override;

    // Solves once for explicit world points (tests and tools): returns false when the chain is
    // missing or degenerate (a bone of zero length).
    bool solve(const glm::vec3& target_position, const glm::vec3* pole_position, float w);

private:
    bool warned_ = false;
};

// The shortest rotation turning direction `from` into direction `to` (any lengths).
glm::quat rotation_between(const glm::vec3& from, const glm::vec3& to);

}  // namespace pf
