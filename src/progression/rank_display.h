// Shows the execution rank's image and progress away from the win screen (the level map).
// Reads the scene's ExecutionUnlockManager when it starts. Behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf::ui {
class Image;
}

class RankDisplay : public pf::Behaviour {
public:
    pf::Ref<pf::ui::Image> rankDisplay;
    pf::Ref<pf::ui::Image> rankProgressDisplay;  // fill amount = progress 0 to 1

    void Start() override;
};
