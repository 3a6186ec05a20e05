// Passes the arms' end-of-reload animation event to the first-person player it belongs to.
// Behaviour on the arms model (the object whose animator plays the reload clip); main thread.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class FPSPlayer;

class FPSPlayerEventReceiver : public pf::Behaviour {
public:
    pf::Ref<::FPSPlayer> FPSPlayer;  // may be empty: the event is then ignored

    void ReloadComplete();
};
