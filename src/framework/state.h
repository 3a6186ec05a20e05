// The screen states of the game. Plain enumeration, 32-bit signed.
#pragma once

#include <cstdint>

namespace Tarsel {

enum class State : int32_t {
    Menu = 0,
    GunShop = 1,
    Inventory = 2,
    Settings = 3,
    PreGame = 4,
    Game = 5,
    Pause = 6,
    Revive = 7,
    EndGame = 8,
    LevelMap = 9,
    SkinShop = 10,
    MissionSelect = 11,
    ShootoutChoice = 12,
};

const char* state_name(State s);

}  // namespace Tarsel
