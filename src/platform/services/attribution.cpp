/*
 * Keeps one backend and one configured SDK key in function-local statics. The key is loaded or set
 * first; connect_with_configured_key then runs start, opt-in and connect in that order. Replacing
 * the backend keeps the key, but the new backend has to be started again.
 */
#include "platform/services/attribution.h"

#include "platform/log/log.h"
#include "platform/services/recording_attribution.h"

namespace pf::services {
namespace {
std::unique_ptr<AttributionBackend>& slot() {
    static std::unique_ptr<AttributionBackend> backend;
    return backend;
}
SdkKey& key_slot() {
    static SdkKey key;
    return key;
}
}  // namespace

void Attribution::use(std::unique_ptr<AttributionBackend> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<RecordingAttribution>();
}

AttributionBackend& Attribution::backend() {
    if (!slot()) slot() = std::make_unique<RecordingAttribution>();
    return *slot();
}

RecordingAttribution* Attribution::recording() {
    return dynamic_cast<RecordingAttribution*>(&backend());
}

void Attribution::set_configured_key(SdkKey key) {
    key_slot() = std::move(key);
}
const SdkKey& Attribution::configured_key() {
    return key_slot();
}

bool Attribution::load_configured_key(const KeySetting& setting, bool announce_missing) {
    LoadedKey loaded = load_attribution_key(setting);
    // Stored even after a failed load, so an earlier key does not stay in use.
    key_slot() = std::move(loaded.key);
    // With announce_missing false, a refused key or an unreadable file is still reported.
    if (!loaded.problem.empty() && (announce_missing || !loaded.missing))
        log_warning("attribution: " + loaded.problem);
    return !key_slot().empty();
}

bool Attribution::connect_with_configured_key() {
    // Without a key there is nothing to start; loading the key already said so where asked.
    if (configured_key().empty()) return false;
    if (!start(configured_key())) return false;
    opt_in();
    return connect();
}

}  // namespace pf::services
