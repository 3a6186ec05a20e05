/*
 * Turns catalogue entries into looks, finds a skin by its unlock level, and registers the Skin and
 * SkinShopData records with their fields.
 */
#include "progression/skin_shop_data.h"

#include <string>

#include "platform/content/type_registry.h"

SkinLook LookOf(const Skin& skin) {
    return {skin.Mesh.asset, skin.Material.asset, skin.UseSunglasses};
}

// Needs an exact match, and the lowest index wins when skins share a level: with unlock levels 0,
// 3, 3, level 3 gives 1 and level 2 gives -1.
int FirstSkinUnlockingAt(const SkinShopData& data, int level) {
    for (size_t i = 0; i < data.skins.size(); ++i)
        if (data.skins[i].UnlockLevel == level) return int(i);
    return -1;
}

std::string LevelRequiredText(int level) {
    return "LEVEL " + std::to_string(level);
}

namespace {

const pf::RecordRegistrar<Skin> skin_type("Skin", [](pf::TypeBuilder<Skin>& t) {
    t.field("Mesh", &Skin::Mesh)
        .field("Material", &Skin::Material)
        .field("UseSunglasses", &Skin::UseSunglasses)
        .field("UnlockLevel", &Skin::UnlockLevel, pf::non_negative());
});

const pf::RecordRegistrar<SkinShopData> skin_shop_data_type(
    "SkinShopData", [](pf::TypeBuilder<SkinShopData>& t) {
        t.field("skins", &SkinShopData::skins)
            .field("HideShopUntilLevel", &SkinShopData::HideShopUntilLevel, pf::non_negative());
    });

}  // namespace
