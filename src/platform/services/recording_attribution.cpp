/*
 * Records each call with its result; a connect succeeds only after a well-formed key and an
 * opt-in, in either order.
 */
#include "platform/services/recording_attribution.h"

namespace pf::services {

bool RecordingAttribution::start(const SdkKey& key) {
    const bool ok = key.well_formed();
    // A malformed key does not undo an earlier good start.
    if (ok) started_ = true;
    calls_.push_back({AttributionCall::Kind::Start, key, ok});
    return ok;
}

void RecordingAttribution::opt_in() {
    opted_in_ = true;
    calls_.push_back({AttributionCall::Kind::OptIn, {}, true});
}

bool RecordingAttribution::connect() {
    const bool ok = started_ && opted_in_;
    if (ok) connected_ = true;
    connects_ += ok;
    calls_.push_back({AttributionCall::Kind::Connect, {}, ok});
    return ok;
}

}  // namespace pf::services
