/*
 * Keeps every live listener in a shared list, joined on construction and left on destruction, and
 * picks the one that hears.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>

#include "platform/content/type_registry.h"

namespace pf {

namespace {
// Built on first use, so static initialisation order does not matter.
std::vector<AudioListener*>& listeners() {
    static std::vector<AudioListener*> l;
    return l;
}
}  // namespace

AudioListener::AudioListener() {
    listeners().push_back(this);
}
AudioListener::~AudioListener() {
    std::erase(listeners(), this);
}

const std::vector<AudioListener*>& AudioListener::all() {
    return listeners();
}

// Listeners awaiting destruction are passed over.
AudioListener* AudioListener::active_listener() {
    for (AudioListener* l : listeners())
        if (!l->destroy_pending() && l->is_active_and_enabled()) return l;
    return nullptr;
}

namespace {
const ComponentRegistrar<AudioListener> audio_listener_type("AudioListener");
}  // namespace

}  // namespace pf
