// The floating health bar: shown on each non-lethal hit, opaque for half of `decayDuration`,
// then fading out and hidden. Seconds of game time; RGBA colours. Behaviour on the root of the
// health-bar template (children "HUD", "Bar", "Bar BG" carry images); main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf::ui {
class Image;
}

class HealthBillboardManager : public pf::Behaviour {
public:
    float decayDuration = 2;
    pf::Ref<pf::ui::Image> hud, bar, bg;
    float decayTimer = 0;
    glm::vec4 originalColor{1}, originalBarColor{1}, originalBgColor{1}, noAlphaColor{0};

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    // Shows the bar with its original colours and restarts its fade.
    void SetVisible();

private:
    void TakeOriginals();
    bool _started = false;
    bool _shown = false;  // SetVisible ran (before Start, it keeps the bar shown)
};
