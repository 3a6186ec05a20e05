/*
 * Keeps the coin balance in a static copy that EnsureLoaded fills on first use. A change goes to
 * memory, then to the store, then to the coinsChanged listeners, so a listener already reads the
 * new balance. Reset drops both the copy and the listeners.
 */
#include "framework/currency_manager.h"

#include "platform/store/player_prefs.h"

namespace Tarsel {

int CurrencyManager::coins_ = 0;
bool CurrencyManager::loaded_ = false;
Multicast<int> CurrencyManager::coinsChanged;

void CurrencyManager::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    coins_ = pf::PlayerPrefs::get_int("Coins", 0);
}

int CurrencyManager::Coins() {
    EnsureLoaded();
    return coins_;
}

void CurrencyManager::AddCoins(int increment) {
    EnsureLoaded();
    // Wraps like the 32-bit balance it is rather than overflowing into undefined behaviour.
    coins_ = int(unsigned(coins_) + unsigned(increment));
    pf::PlayerPrefs::set_int("Coins", coins_);
    coinsChanged(coins_);
}

bool CurrencyManager::SpendCoins(int decrement) {
    EnsureLoaded();
    // Without the sign test, a decrement of -5 would add 5 coins.
    if (decrement < 0 || decrement > coins_) return false;
    coins_ -= decrement;
    pf::PlayerPrefs::set_int("Coins", coins_);
    coinsChanged(coins_);
    return true;
}

pf::ScopedState CurrencyManager::scope_(pf::StateLifetime::Engine, &CurrencyManager::Reset);

void CurrencyManager::Reset() {
    loaded_ = false;
    coins_ = 0;
    coinsChanged.clear();
}

}  // namespace Tarsel
