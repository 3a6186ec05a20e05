/*
 * Picks the last skin in the shop's list that the player's level unlocks and compares it with the
 * equipped one. One function answers from outside the shop, the other hands out a single button
 * per call inside it, working from the scene's present state, so its caller taps and asks again.
 */
#include "app/autoplay_skins.h"

#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "progression/shop_skin.h"
#include "progression/skin_shop_manager.h"

namespace {

pf::ui::Button* button_of(const pf::Ref<pf::Object>& o) {
    pf::Object* p = o.get();
    return p && p->active_in_hierarchy() ? p->get_component<pf::ui::Button>() : nullptr;
}

int newest_allowed(const SkinShopManager& shop) {
    const SkinShopData* data = shop.shopData.get();
    if (!data) return -1;
    int best = -1;
    // The last match wins, not the highest UnlockLevel: at level 5, unlock levels 1, 5, 3 give
    // index 2.
    for (int i = 0; i < int(data->skins.size()); ++i)
        if (shop.Level() >= data->skins[size_t(i)].UnlockLevel) best = i;
    return best;
}

}  // namespace

int AutoplayWantedSkin() {
    const SkinShopManager* shop = SkinShopManager::instance;
    if (!shop) return -1;
    const pf::Object* button = shop->shopButton.get();
    if (!button || !button->active_in_hierarchy()) return -1;
    const int want = newest_allowed(*shop);
    return want >= 0 && want != shop->EquippedSkin() ? want : -1;
}

pf::ui::Button* AutoplaySkinShopStep() {
    const SkinShopManager* shop = SkinShopManager::instance;
    if (!shop || !shop->ShopOpen()) return nullptr;
    const int want = newest_allowed(*shop);
    if (want >= 0 && want != shop->EquippedSkin()) {
        if (shop->SelectedSkin() != want) {
            for (const auto& b : shop->Buttons())
                if (ShopSkin* card = b.get(); card && card->ID == want)
                    return card->object().get_component<pf::ui::Button>();
            return nullptr;
        }
        // A hidden button comes back as null, so unlocking is offered while its button shows and
        // equipping otherwise.
        if (pf::ui::Button* take = button_of(shop->buyButtonUnlock)) return take;
        if (pf::ui::Button* wear = button_of(shop->buyButtonEquip)) return wear;
    }
    return nullptr;  // dressed as wanted: the shop's close button is next
}
