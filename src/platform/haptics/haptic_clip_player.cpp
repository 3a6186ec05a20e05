/*
 * Forwards a component's Play and Stop to the current HapticsSystem, looked up on each call, and
 * registers the component so content can set its clip.
 */
#include "platform/haptics/haptic_clip_player.h"

#include "platform/content/type_registry.h"
#include "platform/haptics/haptics_system.h"

namespace pf {

void HapticClipPlayer::play() {
    if (HapticsSystem* sys = HapticsSystem::current())
        if (const haptics::HapticClip* c = clip.get()) sys->haptics().play_clip(*c);
}

// Stops whatever vibrates, even if another player or a preset started it.
void HapticClipPlayer::stop() {
    if (HapticsSystem* sys = HapticsSystem::current()) sys->haptics().stop();
}

namespace {
const ComponentRegistrar<HapticClipPlayer> clip_player_type(
    "HapticClipPlayer", [](TypeBuilder<HapticClipPlayer>& t) {
        t.field("clip", &HapticClipPlayer::clip)
            .operation("Play", &HapticClipPlayer::play)
            .operation("Stop", &HapticClipPlayer::stop);
    });
}  // namespace

}  // namespace pf
