#include "app/autoplay_guns.h"

#include "framework/currency_manager.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "progression/gun_shop_manager.h"
#include "progression/shop_gun.h"
#include "progression/shop_gun_attachment.h"

using Tarsel::CurrencyManager;

namespace {

pf::ui::Button* button_of(pf::Object* o) {
    return o && o->active_in_hierarchy() ? o->get_component<pf::ui::Button>() : nullptr;
}
pf::ui::Button* button_of(const pf::Ref<pf::Object>& o) {
    return button_of(o.get());
}

// The last catalogue gun after the equipped one that the level allows and that is owned or
// affordable; null when the equipped gun is as far down the catalogue as it can go.
const Gun* wanted_gun(const GunShopManager& shop) {
    const GunShopData* data = shop.shopData.get();
    if (!data) return nullptr;
    const Gun* best = nullptr;
    bool past_equipped = false;
    for (const Gun& g : data->Guns) {
        if (g.Type == shop.GunEquipped) {
            past_equipped = true;
            continue;
        }
        if (past_equipped && shop.Level() >= g.UnlockLevel &&
            (GunShopManager::GunOwned(g.Type) || CurrencyManager::Coins() >= g.Price))
            best = &g;
    }
    return best;
}

// The best scope (number) the equipped gun takes and the coins allow, when it beats the fitted
// one; 0 when none does. Guns come first: a scope is only looked at with no better gun in reach.
int wanted_scope(const GunShopManager& shop) {
    const GunShopData* data = shop.shopData.get();
    if (!data) return 0;
    int best = 0;
    for (int k = 1; k <= int(data->Scopes.size()); ++k) {
        if (IsPistol(shop.GunEquipped) && (k == 1 || k == 4)) continue;
        if (CurrencyManager::Coins() >= data->Scopes[size_t(k - 1)].Price) best = k;
    }
    return best > shop.ScopeEquipped ? best : 0;
}

}  // namespace

bool AutoplayWantsGunShop() {
    const GunShopManager* shop = GunShopManager::instance;
    if (!shop) return false;
    const pf::Object* button = shop->shopButton.get();
    if (!button || !button->active_in_hierarchy()) return false;
    const Gun* want = wanted_gun(*shop);
    if (want) return true;
    return wanted_scope(*shop) > 0;
}

pf::ui::Button* AutoplayGunShopStep() {
    GunShopManager* shop = GunShopManager::instance;
    if (!shop || !shop->ShopOpen()) return nullptr;
    // Never wanted, but a person would close it.
    if (pf::Object* popup = shop->Popup())
        for (pf::ui::Button* b : popup->get_components_in_children<pf::ui::Button>())
            if (b->object().name() == "Close Button") return b;
    const Gun* want = wanted_gun(*shop);
    if (want) {
        if (shop->Section() != 1) return button_of(shop->sectionButtons.empty() ? pf::Ref<pf::Object>()
                                                                                : shop->sectionButtons[0]);
        if (shop->SelectedGun() != want->Type) {
            for (const auto& b : shop->GunButtons())
                if (ShopGun* card = b.get(); card && card->Type == want->Type)
                    return card->object().get_component<pf::ui::Button>();
            return nullptr;
        }
        if (pf::ui::Button* buy = button_of(shop->buyButtonBuy)) return buy;
        return button_of(shop->buyButtonEquip);
    }
    const int scope = wanted_scope(*shop);
    if (scope == 0) return nullptr;
    if (shop->Section() != 2) {
        if (shop->Section() == 1 && shop->SelectedGun() != shop->GunEquipped) return nullptr;
        return shop->sectionButtons.size() > 1 ? button_of(shop->sectionButtons[1]) : nullptr;
    }
    if (shop->SelectedAttachment() != scope) {
        for (const auto& b : shop->AttachmentButtons())
            if (ShopGunAttachment* card = b.get(); card && card->ItemID == scope)
                return card->object().get_component<pf::ui::Button>();
        return nullptr;
    }
    if (pf::ui::Button* buy = button_of(shop->buyButtonBuy)) return buy;
    return button_of(shop->buyButtonEquip);
}
