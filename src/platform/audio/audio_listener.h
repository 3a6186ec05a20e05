// Marks the object that hears the game's sounds (usually the main camera's): its world position
// and rotation become the listener pose each frame. The first active and enabled listener wins.
// Behaviour; main thread only.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"

namespace pf {

class AudioListener : public Behaviour {
public:
    AudioListener();
    ~AudioListener() override;

    // Every live listener, in creation order.
    static const std::vector<AudioListener*>& all();
    // The first active and enabled listener, or null.
    static AudioListener* active_listener();
};

}  // namespace pf
