/*
 * Forwards the button's gun type to the current gun shop, and does nothing when there is no shop.
 */
#include "progression/shop_gun.h"

#include "platform/ui/text.h"
#include "progression/gun_shop_manager.h"

void ShopGun::Select() {
    if (GunShopManager* shop = GunShopManager::instance) shop->ChangeSelectedGun(Type);
}

namespace {
const pf::ComponentRegistrar<ShopGun> shop_gun_type("ShopGun", [](pf::TypeBuilder<ShopGun>& t) {
    GunShopButton::RegisterShared(t);
    t.field("Type", &ShopGun::Type);
});
}  // namespace
