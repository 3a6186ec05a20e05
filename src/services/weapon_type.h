// The kinds of weapon the player's side fires; selects shot sounds and weapon models.
// Plain enumeration, 32-bit values.
#pragma once

#include <cstdint>

enum class WeaponType : int32_t {
    PISTOL = 0,
    ASSAULT_RIFLE = 1,
    SMG = 2,
    ROCKET = 3,
    SHOTGUN = 4,
    SNIPER = 5,
};
