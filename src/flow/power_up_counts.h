// How many power-ups of each kind the player holds, as the folders before the player's see the
// power-up manager (which implements it). Found with
// World::find_object_of_type<PowerUpCounts>(); none in the scene means none held. Main thread
// only.
#pragma once

#include "flow/power_up_type.h"

class PowerUpCounts {
public:
    virtual ~PowerUpCounts() = default;
    // Power-ups of `type` held now (0 or more).
    virtual int GetPowerUpCount(PowerUpType type) const = 0;
};
