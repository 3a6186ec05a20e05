// The kinds of power-up the player can hold: a coin bonus, the three grenade weapons of the
// shootouts and the sniper's bonus; NONE marks a pickup that grants nothing. Values are stored
// and authored by number.
#pragma once

#include <cstdint>

enum class PowerUpType : int32_t {
    CASH = 0,
    LIGHTNING = 1,
    ROCKET = 2,
    FLAME = 3,
    SNIPER = 4,
    NONE = 5,
};
