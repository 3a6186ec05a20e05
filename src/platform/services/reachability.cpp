/*
 * Answers whether the network is reachable from two shared slots, an optional override and a
 * backend. While an override is set the backend is not asked.
 */
#include "platform/services/reachability.h"

#include "platform/services/recording_reachability.h"

namespace pf::services {
namespace {
std::unique_ptr<ReachabilityBackend>& slot() {
    static std::unique_ptr<ReachabilityBackend> backend;
    return backend;
}
std::optional<bool>& override_slot() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

void Reachability::use(std::unique_ptr<ReachabilityBackend> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<RecordingReachability>();
}

ReachabilityBackend& Reachability::backend() {
    if (!slot()) slot() = std::make_unique<RecordingReachability>();
    return *slot();
}

bool Reachability::reachable() {
    // This tests whether an override is present, not its value: an override of false returns false
    // and does not fall through to the backend.
    if (override_slot()) return *override_slot();
    return backend().reachable();
}

void Reachability::set_override(std::optional<bool> value) {
    override_slot() = value;
}
std::optional<bool> Reachability::override_value() {
    return override_slot();
}

}  // namespace pf::services
