// The skin catalogue asset: the hero's looks in shop order (a skin's ID is its index; skin 0 is
// always owned) and the level below which the shop stays hidden. Levels are overall level
// numbers. Immutable once loaded; main thread.
#pragma once

#include <vector>

#include "platform/content/content_value.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "player/skin_look.h"

struct Skin {
    using pf_record = void;
    pf::AssetRef<pf::render::Mesh> Mesh;  // the hero's body (data/meshes/<name>.json)
    pf::AssetRef<pf::render::Material> Material;
    bool UseSunglasses = false;
    int UnlockLevel = -1;  // from this overall level it can be taken; -1 until authored
};

struct SkinShopData {
    using pf_record = void;
    std::vector<Skin> skins;
    int HideShopUntilLevel = 0;
};

// The look a skin gives a model.
SkinLook LookOf(const Skin& skin);

// The first skin, in catalogue order, whose unlock level is `level`; -1 when none is.
int FirstSkinUnlockingAt(const SkinShopData& data, int level);

// "LEVEL 8": what a button shows for a skin its player has not reached.
std::string LevelRequiredText(int level);
