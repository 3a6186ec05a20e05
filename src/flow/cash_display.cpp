/*
 * Writes the coin balance into the text on the same object, at Awake and again at each change the
 * currency manager announces.
 */
#include "flow/cash_display.h"

#include <string>

#include "framework/currency_manager.h"
#include "platform/content/type_registry.h"
#include "platform/ui/text.h"

void CashDisplay::Awake() {
    _display = pf::Ref<pf::ui::Text>(get_component<pf::ui::Text>());
    // Written once by hand, so the text is right before the first announcement comes.
    UpdateCash(Tarsel::CurrencyManager::Coins());
    Tarsel::CurrencyManager::coinsChanged.subscribe(
        this, [this](int coins) { UpdateCash(coins); }, this);
}

void CashDisplay::OnDestroy() {
    Tarsel::CurrencyManager::coinsChanged.unsubscribe(this);
}

void CashDisplay::UpdateCash(int amount) {
    if (pf::ui::Text* t = _display.get()) t->text = std::to_string(amount);
}

namespace {
const pf::ComponentRegistrar<CashDisplay> cash_display_type("CashDisplay",
                                                            [](pf::TypeBuilder<CashDisplay>&) {});
}  // namespace
