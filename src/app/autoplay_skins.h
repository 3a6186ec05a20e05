// The autoplayer's errand in the skin shop: wear the newest skin the player's level allows,
// taking it first when it is not owned. Reads the scene's SkinShopManager; main thread only.
#pragma once

namespace pf::ui {
class Button;
}

// The skin the autoplayer wants to wear now, or -1 when it already wears it (or the scene has
// no shop, or its button is hidden).
int AutoplayWantedSkin();

// The next button to tap inside the open shop on the way to wearing that skin: its card, then
// then the take or wear button. Null once it wears it (the autoplayer then closes the shop).
pf::ui::Button* AutoplaySkinShopStep();
