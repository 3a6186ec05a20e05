// Static access to the attribution service for game code, over the backend chosen at start
// (recording until one is chosen), with the SDK key read from its setting at start. Owns the
// backend; main thread only.
#pragma once

#include <memory>

#include "platform/services/attribution_backend.h"
#include "platform/services/key_setting.h"

namespace pf::services {

class RecordingAttribution;

class Attribution {
public:
    // Replaces the backend; nullptr: a fresh recording one.
    static void use(std::unique_ptr<AttributionBackend> backend);
    static AttributionBackend& backend();
    static RecordingAttribution* recording();

    // The key configured for this run (empty until set; see key_setting.h).
    static void set_configured_key(SdkKey key);
    static const SdkKey& configured_key();
    // Reads the key from its setting and keeps it; a refused key, and with `announce_missing` a
    // key set nowhere, is reported (by source, never by value) and leaves the configured key
    // empty. Returns whether one was found.
    static bool load_configured_key(const KeySetting& setting = {}, bool announce_missing = true);

    static bool start(const SdkKey& key) { return backend().start(key); }
    static void opt_in() { backend().opt_in(); }
    static bool connect() { return backend().connect(); }
    static bool connected() { return backend().connected(); }
    // The game's whole connect: instance for the configured key, opt in, connect.
    static bool connect_with_configured_key();
};

}  // namespace pf::services
