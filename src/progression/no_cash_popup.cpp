/*
 * Pays out or dismisses the popup, with both ways ending in DestroyPopUp. TakeCoins gets there
 * directly, while CloseWindow goes through the scale transition when the popup has one.
 */
#include "progression/no_cash_popup.h"

#include "framework/currency_manager.h"
#include "platform/content/type_registry.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/tween/scale_transition_component.h"
#include "progression/gun_shop_manager.h"

void NoCashPopup::TakeCoins() {
    // Without a shop or its data no coins are added, but the popup still goes away.
    const GunShopManager* shop = GunShopManager::instance;
    const GunShopData* data = shop ? shop->shopData.get() : nullptr;
    if (data) Tarsel::CurrencyManager::AddCoins(data->NoCashPopupReward);
    DestroyPopUp();
}

void NoCashPopup::CloseWindow() {
    auto* transition = object().get_component_in_children<pf::ScaleTransition>();
    if (!transition) {
        DestroyPopUp();
        return;
    }
    // The transition's end calls DestroyPopUp through its authored binding.
    transition->play_out();
}

void NoCashPopup::DestroyPopUp() {
    // Skips an object already waiting to be destroyed, so a repeated call does not ask for it
    // twice.
    if (!object().destroy_pending()) object().world().destroy(&object());
}

namespace {
const pf::ComponentRegistrar<NoCashPopup> no_cash_popup_type(
    "NoCashPopup", [](pf::TypeBuilder<NoCashPopup>& t) {
        t.operation("TakeCoins", &NoCashPopup::TakeCoins)
            .operation("CloseWindow", &NoCashPopup::CloseWindow)
            .operation("DestroyPopUp", &NoCashPopup::DestroyPopUp);
    });
}  // namespace
