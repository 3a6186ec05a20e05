// Plays an authored vibration clip ("haptics/door_kick" → data/haptics/door_kick.json) through
// the current HapticsSystem. Component; main thread only. Without a system, Play does nothing.
#pragma once

#include "platform/content/content_value.h"
#include "platform/core/component.h"
#include "platform/haptics/haptic_clip.h"

namespace pf {

class HapticClipPlayer : public Component {
public:
    AssetRef<haptics::HapticClip> clip;  // authored as "clip"
    // Starts the clip, replacing whatever vibrates; nothing without a clip.
    void play();
    void stop();
};

}  // namespace pf
