// The coin balance kept in the progress store ("Coins"), with a change announcement.
// Static holder, main thread only; loads from the store on first use in each engine.
#pragma once

#include "framework/multicast.h"
#include "platform/core/scoped_state.h"

namespace Tarsel {

class CurrencyManager {
public:
    static int Coins();
    static Multicast<int> coinsChanged;
    // Adds without checks, writes "Coins", announces the new balance.
    static void AddCoins(int increment);
    // False (nothing changes) for a negative amount or more than the balance.
    static bool SpendCoins(int decrement);

private:
    static void Reset();
    static pf::ScopedState scope_;
    static void EnsureLoaded();
    static int coins_;
    static bool loaded_;
};

}  // namespace Tarsel
