/*
 * Looks up guns in the catalogue and computes the price and magazine size of an ammunition upgrade
 * level, clamping both results to usable integers. The registrars below describe the catalogue's
 * records by field name and attach the lower bounds their numbers must meet.
 */
#include "progression/gun_shop_data.h"

#include <cmath>
#include <limits>

#include "platform/content/type_registry.h"

// A linear search in shop order; if a type is listed twice, the first entry wins. The pointer
// refers into `data.Guns`.
const Gun* FindGun(const GunShopData& data, GunType type) {
    for (const Gun& g : data.Guns)
        if (g.Type == type) return &g;
    return nullptr;
}

// Level 0 gives the plain UpgradePrice, since any multiplier to the power 0 is 1. With
// UpgradePrice 100 and PriceMultiplier 1.5, level 2 gives 2.25 x 100 = 225.
int AmmoUpgradePrice(const Gun& gun, int level) {
    const float price = std::floor(std::pow(gun.PriceMultiplier, float(level)) * float(gun.UpgradePrice));
    // Past the 32-bit range an upgrade is simply unaffordable, never a wrapped or negative price.
    if (!std::isfinite(price) || price >= 2147483647.0f) return std::numeric_limits<int>::max();
    // The check above has removed NaN, infinity and anything too large, so this cast cannot
    // overflow.
    return price < 0 ? 0 : int(price);
}

// The sum is done in 64 bits so that a high level cannot overflow before the clamp to 1..100000.
// BaseAmmo 12 with AmmoIncrease 3 at level 4 gives 24 rounds.
int GunAmmo(const Gun& gun, int level) {
    const long long rounds = (long long)gun.BaseAmmo + (long long)level * gun.AmmoIncrease;
    if (rounds < 1) return 1;
    return rounds > 100000 ? 100000 : int(rounds);
}

namespace {

// The shop manager builds its store keys and picks showcase models from these numbers, so
// renumbering a type would detach owned guns from their saved state.
const pf::EnumRegistrar<GunType> gun_type_names({{"PISTOL_1", 0},
                                                 {"PISTOL_2", 1},
                                                 {"SMG_1", 2},
                                                 {"SMG_2", 3},
                                                 {"RIFLE_1", 4},
                                                 {"RIFLE_2", 5}});

const pf::RecordRegistrar<Gun> gun_type("Gun", [](pf::TypeBuilder<Gun>& t) {
    t.field("Type", &Gun::Type)
        .field("Name", &Gun::Name)
        .field("Price", &Gun::Price, pf::non_negative())
        .field("UnlockLevel", &Gun::UnlockLevel, pf::non_negative())
        .field("ButtonSprite", &Gun::ButtonSprite)
        .field("UpgradePrice", &Gun::UpgradePrice, pf::non_negative())
        .field("PriceMultiplier", &Gun::PriceMultiplier, pf::non_negative())
        .field("BaseAmmo", &Gun::BaseAmmo, pf::at_least(1))
        .field("AmmoIncrease", &Gun::AmmoIncrease, pf::non_negative());
});

const pf::RecordRegistrar<GunAttachment> gun_attachment_type(
    "GunAttachment", [](pf::TypeBuilder<GunAttachment>& t) {
        t.field("Name", &GunAttachment::Name)
            .field("Price", &GunAttachment::Price, pf::non_negative())
            .field("Icon", &GunAttachment::Icon)
            .field("UnlockLevel", &GunAttachment::UnlockLevel, pf::non_negative());
    });

const pf::RecordRegistrar<GunShopData> gun_shop_data_type(
    "GunShopData", [](pf::TypeBuilder<GunShopData>& t) {
        t.field("Guns", &GunShopData::Guns)
            .field("Scopes", &GunShopData::Scopes)
            .field("Silencer", &GunShopData::Silencer)
            .field("NoScopeIcon", &GunShopData::NoScopeIcon)
            .field("NoSilencerIcon", &GunShopData::NoSilencerIcon)
            .field("HideShopUntilLevel", &GunShopData::HideShopUntilLevel, pf::non_negative())
            .field("NoCashPopupReward", &GunShopData::NoCashPopupReward, pf::non_negative());
    });

}  // namespace
