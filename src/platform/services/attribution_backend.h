// What the game asks of an attribution service: an instance for an SDK key, the player's opt-in,
// and a connection. Implementations: DesktopAttribution, RecordingAttribution. Never log or show
// the key. Main thread only.
#pragma once

#include <string_view>

#include "platform/services/sdk_key.h"

namespace pf::services {

class AttributionBackend {
public:
    virtual ~AttributionBackend() = default;
    virtual std::string_view name() const = 0;
    // Sets the service up for this key; false (with a message) for an empty or malformed key.
    virtual bool start(const SdkKey& key) = 0;
    virtual void opt_in() = 0;
    // False when not started or not opted in. Connecting again while connected is harmless.
    virtual bool connect() = 0;
    virtual bool connected() const = 0;
};

}  // namespace pf::services
