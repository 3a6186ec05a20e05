// The gun catalogue asset: guns in shop order (the first is always owned), the four scopes, the
// silencer, the icons of the "no scope" and "no silencer" buttons, the level below which the
// shop stays hidden and the coins of the not-enough-coins offer. Prices in coins, levels are
// overall level numbers. Immutable once loaded; main thread.
#pragma once

#include <string>
#include <vector>

#include "flow/equipped_gun.h"
#include "platform/ui/image.h"

struct Gun {
    using pf_record = void;
    GunType Type = GunType::PISTOL_1;
    std::string Name;
    int Price = 0;
    int UnlockLevel = 0;  // from this overall level it can be bought
    pf::ui::SpriteName ButtonSprite;
    int UpgradePrice = 0;         // the first ammunition upgrade
    float PriceMultiplier = 1;    // each further upgrade costs this much more
    int BaseAmmo = 1;             // rounds per magazine before upgrades
    int AmmoIncrease = 0;         // rounds added per upgrade
};

struct GunAttachment {
    using pf_record = void;
    std::string Name;
    int Price = 0;
    pf::ui::SpriteName Icon;
    int UnlockLevel = 0;
};

struct GunShopData {
    using pf_record = void;
    std::vector<Gun> Guns;
    std::vector<GunAttachment> Scopes;  // scope k (1-based) is element k - 1
    GunAttachment Silencer;
    pf::ui::SpriteName NoScopeIcon, NoSilencerIcon;
    int HideShopUntilLevel = 0;
    int NoCashPopupReward = 0;
};

// The number of scopes the showcase and the equip logic are built for.
inline constexpr int kScopeCount = 4;

// The catalogue entry of a gun type, or null.
const Gun* FindGun(const GunShopData& data, GunType type);

// The price of the next ammunition upgrade at upgrade level `level`:
// floor(PriceMultiplier ^ level x UpgradePrice) in single precision.
int AmmoUpgradePrice(const Gun& gun, int level);

// Rounds per magazine at upgrade level `level`.
int GunAmmo(const Gun& gun, int level);
