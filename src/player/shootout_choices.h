// The weapon-choice screen before a villain shootout (state ShootoutChoice): the wrong choice
// makes the villain answer in its speech bubble and greys that button out; the right choice
// has the first-person player draw its weapon and returns to play. Behaviour on the screen's
// panel, its two operations bound to the buttons; main thread only.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace pf::ui {
class Button;
}

class ShootoutChoices : public pf::Behaviour {
public:
    pf::Ref<pf::ui::Button> incorrectChoice;

    void TriggerEnemyText();
    void UnholsterWeapon();
};
