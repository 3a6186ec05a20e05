// A gun button of the gun shop: selects its gun type. Behaviour on the button template's root;
// main thread only.
#pragma once

#include "flow/equipped_gun.h"
#include "progression/gun_shop_button.h"

class ShopGun : public GunShopButton {
public:
    GunType Type = GunType::PISTOL_1;

protected:
    void Select() override;
};
