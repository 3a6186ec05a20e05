// A talking enemy of a choice shootout: the shootout's alert and its waypoint stops do not
// put it into combat; only a hit does, after which it aims and fires like any shootout enemy.
// Its presence in a scene makes the first-person player open the weapon-choice screen.
// Behaviour on the villain template's root; main thread only.
#pragma once

#include "enemies/shootout_enemy.h"

class ShootoutEnemyVillain : public ShootoutEnemy {
public:
    pf::Ref<pf::Object> textBubble;  // its speech bubble, hidden until the wrong choice

    void Activate() override {}
    void ShowTextBubble();
};
