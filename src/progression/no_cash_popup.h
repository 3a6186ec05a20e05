// The not-enough-coins popup of the gun shop: its offer grants the catalogue's coins at once
// and closes it; its close button plays the disappear transition, at whose end it is destroyed.
// Behaviour on the popup template's root; main thread only.
#pragma once

#include "platform/core/behaviour.h"

class NoCashPopup : public pf::Behaviour {
public:
    void TakeCoins();
    void CloseWindow();
    void DestroyPopUp();
};
