/*
 * Passes the button's attachment number to the current gun shop, if there is one; the section is
 * not passed along.
 */
#include "progression/shop_gun_attachment.h"

#include "platform/ui/text.h"
#include "progression/gun_shop_manager.h"

void ShopGunAttachment::Select() {
    if (GunShopManager* shop = GunShopManager::instance) shop->ChangeSelectedAttachment(ItemID);
}

namespace {
const pf::ComponentRegistrar<ShopGunAttachment> shop_gun_attachment_type(
    "ShopGunAttachment", [](pf::TypeBuilder<ShopGunAttachment>& t) {
        GunShopButton::RegisterShared(t);
        // Zero has to be allowed, since it selects no attachment.
        t.field("ItemID", &ShopGunAttachment::ItemID, pf::non_negative());
    });
}  // namespace
