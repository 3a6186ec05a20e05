// An attachment button of the gun shop: selects its attachment number (0 none, k scope k, or 1
// the silencer in the silencer section). Behaviour on the button template's root; main thread
// only.
#pragma once

#include "progression/gun_shop_button.h"

class ShopGunAttachment : public GunShopButton {
public:
    int ItemID = 0;

protected:
    void Select() override;
};
