/*
 * Drives one shop button from the moment its creator calls Init, which fills in the name and icon
 * and subscribes to coin changes. While the item is locked, every coin change runs CheckValues,
 * which shows either the price or the required level, never both. A tap goes through Selected to
 * the derived type's Select, and the shop answers by moving the frame and the equipped mark.
 */
#include "progression/gun_shop_button.h"

#include "framework/currency_manager.h"
#include "platform/core/object.h"
#include "platform/core/object_ops.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progression/gun_shop_manager.h"
#include "progression/skin_shop_data.h"

using pf::set_active;
using Tarsel::CurrencyManager;

namespace {
// Text is written only when shown; a hidden label keeps its old string, and an unset reference is
// skipped.
void show_text(const pf::Ref<pf::ui::Text>& t, bool shown, const std::string& text = {}) {
    pf::ui::Text* p = t.get();
    if (!p) return;
    p->object().set_active(shown);
    if (shown) p->text = text;
}
}  // namespace

void GunShopButton::Awake() {
    if (auto* button = object().get_component<pf::ui::Button>()) {
        // The listener holds a Ref and tests it on each tap instead of capturing `this` directly.
        pf::Ref<GunShopButton> self(this);
        button->listeners.push_back([self] {
            if (GunShopButton* s = self.get()) s->Selected(false);
        });
    }
}

void GunShopButton::Subscribe() {
    // The flag keeps a repeated Init from subscribing twice, and lets OnDestroy call OnDisable
    // again without a second unsubscribe.
    if (_subscribed) return;
    _subscribed = true;
    CurrencyManager::coinsChanged.subscribe(
        this, [this](int coins) { CheckValues(coins); }, this);
}

void GunShopButton::OnDisable() {
    if (_subscribed) CurrencyManager::coinsChanged.unsubscribe(this);
    _subscribed = false;
}

void GunShopButton::OnDestroy() {
    OnDisable();
}

void GunShopButton::Init(bool unlocked, const pf::ui::SpriteName& icon, const std::string& name,
                         int price, int levelRequired) {
    Subscribe();
    if (auto* n = nameDisplay.get()) n->text = name;
    if (auto* i = iconDisplay.get()) {
        i->sprite = icon;
        i->set_enabled(!icon.empty());
    }
    if (unlocked) {
        SetAsUnlocked();
        return;
    }
    // Both values must be stored before CheckValues reads them. An unlocked item returns earlier,
    // so a fresh button then reports a price of 0.
    _price = price;
    _levelRequired = levelRequired;
    CheckValues(CurrencyManager::Coins());
}

void GunShopButton::SetAsUnlocked() {
    IsUnlocked = true;
    show_text(priceDisplay, false);
    show_text(levelRequiredDisplay, false);
}

void GunShopButton::CheckValues(int) {
    if (IsUnlocked) return;
    // The coin argument is unused: the choice depends on the shop's level alone. With no shop the
    // level counts as 0, so an item requiring level 3 shows its level text.
    const GunShopManager* shop = GunShopManager::instance;
    const int level = shop ? shop->Level() : 0;
    if (level < _levelRequired) {
        show_text(priceDisplay, false);
        show_text(levelRequiredDisplay, true, LevelRequiredText(_levelRequired));
    } else {
        show_text(priceDisplay, true, std::to_string(_price));
        show_text(levelRequiredDisplay, false);
    }
}

void GunShopButton::Selected(bool onlyEnableFrame) {
    // The shop calls back with `true` from its selection methods, which only shows the frame and
    // so cannot loop back into Select.
    if (!onlyEnableFrame) Select();
    set_active(selectedFrame, true);
}

void GunShopButton::Deselect() {
    set_active(selectedFrame, false);
}

void GunShopButton::ToggleEquipped(bool equipped) {
    set_active(equippedIcon, equipped);
}

bool GunShopButton::IsSelected() const {
    const pf::Object* f = selectedFrame.get();
    return f && f->active_self();
}

bool GunShopButton::IsEquipped() const {
    const pf::Object* e = equippedIcon.get();
    return e && e->active_self();
}
