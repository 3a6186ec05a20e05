// The first-person crosshair: green while aiming, red over an enemy, and a shot picture for a
// moment after each shot. Seconds of game time. Behaviour on an interface Image; main thread only.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

class Crosshair : public pf::Behaviour {
public:
    pf::ui::SpriteName aimCrosshair;
    pf::ui::SpriteName shotCrosshair;
    float crosshairChangeDelay = 0.1f;

    void Awake() override;
    void Update() override;
    void SetColor(glm::vec4 color);
    void SetShotCrosshair();

    glm::vec4 Color() const;

private:
    pf::Ref<pf::ui::Image> _image;
    float _timer = 0;
};
