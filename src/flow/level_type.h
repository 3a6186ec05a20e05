// The kinds of level; decides rewards, map icons and level-type rules. 32-bit.
#pragma once

#include <cstdint>

enum class LevelType : int32_t { EXECUTE = 0, COMBO = 1, BOSS = 2, SNIPER = 3, HOSTAGE = 4 };
