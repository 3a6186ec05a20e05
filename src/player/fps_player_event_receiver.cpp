/*
 * Lets an event call ReloadComplete by name to open the player's CanShoot gate; ammunition and the
 * reloading flag stay with the player's own reload routine.
 */
#include "player/fps_player_event_receiver.h"

#include "platform/content/type_registry.h"
#include "player/fps_player.h"

void FPSPlayerEventReceiver::ReloadComplete() {
    if (auto* p = FPSPlayer.get()) p->CanShoot = true;
}

namespace {
const pf::ComponentRegistrar<FPSPlayerEventReceiver> receiver_type(
    "FPSPlayerEventReceiver", [](pf::TypeBuilder<FPSPlayerEventReceiver>& t) {
        t.field("FPSPlayer", &FPSPlayerEventReceiver::FPSPlayer)
            .operation("ReloadComplete", &FPSPlayerEventReceiver::ReloadComplete);
    });
}  // namespace
