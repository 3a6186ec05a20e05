// The autoplayer's errand in the gun shop: carry the best gun its level and coins allow (buying
// it first when it is not owned), then fit the best scope it can afford to it. Reads the
// scene's GunShopManager; main thread only.
#pragma once

namespace pf::ui {
class Button;
}

// Whether a visit to the gun shop would change what the player carries (false without a shop
// or while its button is hidden).
bool AutoplayWantsGunShop();

// The next button to tap inside the open shop on the way there: a gun card, the buy or equip
// button, the scopes tab, a scope card; the popup's close button should it show. Null once
// there is nothing left to do (the autoplayer then closes the shop).
pf::ui::Button* AutoplayGunShopStep();
