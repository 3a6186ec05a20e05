// An image that alternates between two sprites: sprite1 while sin(game time x blinkSpeed) > 0,
// sprite2 otherwise. Radians per second; behaviour; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

class SpriteBlink : public pf::Behaviour {
public:
    pf::ui::SpriteName sprite1, sprite2;
    float blinkSpeed = 6;          // radians per second
    pf::Ref<pf::ui::Image> image;  // its own image when not set

    void Awake() override;
    void Update() override;
};
