// A fixed drawing position on the path: opens (trigger collider on, marker shown) once its
// enemies are dead, and stops the runner there when he reaches it. Behaviour on a marker
// object whose first child is its visible part; main thread only.
#pragma once

#include <vector>

#include "flow/kill_listener.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class Enemy;

class DrawPoint : public pf::Behaviour, public KillListener {
public:
    std::vector<pf::Ref<Enemy>> enemies;  // authored: must all die before the point opens

    void Awake() override;
    void OnTriggerEnter(pf::Collider& other) override;
    // Opens the point when every listed enemy is destroyed or dead; an empty list does nothing.
    void CheckIfEnemiesDead() override;
    void Activate();

    bool IsOpen() const { return _open; }

private:
    bool _isAnimated = false;  // a TimelineHandler on the same object does the stopping
    bool _open = false;
};
