// The guns of the gun shop by type (also the index of a gun's first-person player template and
// of its showcase model), and what the shop (a later folder) tells the shootouts about the gun
// the player carries. The shop is found among the scene's behaviours with
// World::find_object_of_type<EquippedGunSource>(). Main thread only.
#pragma once

#include <cstdint>

enum class GunType : int32_t {
    PISTOL_1 = 0,
    PISTOL_2 = 1,
    SMG_1 = 2,
    SMG_2 = 3,
    RIFLE_1 = 4,
    RIFLE_2 = 5,
};
inline constexpr int kGunTypeCount = 6;

// The two pistols take fewer scopes and give shootout enemies no extra hit points.
inline bool IsPistol(GunType t) {
    return int(t) < 2;
}

class EquippedGunSource {
public:
    virtual ~EquippedGunSource() = default;
    virtual GunType EquippedGunType() const = 0;
    virtual int EquippedScope() const = 0;  // scope number fitted to it, 0 = none
    virtual bool EquippedSilencer() const = 0;
    virtual int GetGunAmmo() const = 0;  // rounds per magazine at its bought ammunition level
    // Extra hit points every shootout enemy starts with while this gun is carried.
    virtual int ShootoutHpIncrease() const = 0;
};
