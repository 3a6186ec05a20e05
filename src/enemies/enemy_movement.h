// How a sniper target moves. Plain enumeration (32-bit values as stored in content).
#pragma once

#include <cstdint>

enum class EnemyMovement : int32_t { STATIONARY = 0, WALKING = 1, RUNNING = 2 };
