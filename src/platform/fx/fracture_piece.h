// One piece of a breakable pane: holds still with its health until damage brings it to zero,
// then gets a Rigidbody and falls. Pushes move broken pieces (and a piece broken in the same
// frame as its push). Behaviour; main thread only. Metres, seconds, kilograms.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/body_desc.h"

namespace pf::fx {

class FracturePane;

class FracturePiece : public Behaviour {
public:
    float health = 1;
    float mass = 1;            // of the body the piece gets when it breaks
    float fallenLifetime = 0;  // seconds a broken piece lives before it is destroyed; 0 keeps it

    // Takes `amount` off the health; at zero or below the piece breaks. Ignored once broken,
    // for amounts that are not positive, and while the piece's object is inactive.
    void damage(float amount);
    // A push at a world point: applied at once to a broken piece; an intact piece keeps it
    // until the end of this frame, so damage that breaks it in the same frame launches it.
    void push(glm::vec3 force, glm::vec3 point,
              physics::ForceMode mode = physics::ForceMode::Impulse);
    // Frees the piece at once (health to zero).
    void break_piece();
    bool broken() const { return broken_; }
    FracturePane* pane() const { return pane_.get(); }

    void Update() override;

private:
    friend class FracturePane;
    Ref<FracturePane> pane_;
    bool broken_ = false;
    float fallen_time_ = 0;
    bool has_pending_push_ = false;
    std::int64_t pending_frame_ = -1;
    glm::vec3 pending_force_{0}, pending_point_{0};
    physics::ForceMode pending_mode_ = physics::ForceMode::Impulse;
};

}  // namespace pf::fx
