// An image whose fill amount runs from 0 to 1 over `duration`, rests `delay`, and starts again,
// for ever (a loading spinner, a waiting ring). Seconds of game time; behaviour; main thread
// only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf::ui {
class Image;
}  // namespace pf::ui

class TweenFillAmount : public pf::Behaviour {
public:
    float delay = 0;
    float duration = 1;
    pf::Ref<pf::ui::Image> image;  // its own image when not set

    void Awake() override;
    void OnEnable() override;

private:
    pf::Routine Loop();
};
