/*
 * Tracks whether the service is started, opted in and connected, and refuses to connect until the
 * first two hold. Connecting itself only sets a flag and logs.
 */
#include "platform/services/desktop_attribution.h"

#include "platform/log/log.h"

namespace pf::services {

bool DesktopAttribution::start(const SdkKey& key) {
    if (key.empty()) {
        log_warning("attribution: not started: no SDK key is configured");
        return false;
    }
    if (!key.well_formed()) {
        log_warning("attribution: not started: the SDK key (" + key.describe() +
                    ") is not 32 upper-case letters and digits");
        return false;
    }
    // The same key again keeps the connection. A different key drops it, so connect must be called
    // again, but the opt-in stays.
    if (started_ && key == key_) return true;
    key_ = key;
    started_ = true;
    connected_ = false;
    return true;
}

bool DesktopAttribution::connect() {
    if (!started_) {
        log_warning("attribution: not connecting: the service was not started with an SDK key");
        return false;
    }
    if (!opted_in_) {
        log_warning("attribution: not connecting before the player opted in");
        return false;
    }
    if (!connected_) log("attribution: connected (desktop, " + key_.describe() + ")");
    connected_ = true;
    return true;
}

}  // namespace pf::services
