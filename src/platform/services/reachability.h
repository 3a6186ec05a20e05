// Static access to network reachability for game code, over the backend chosen at start
// (recording until one is chosen), with an override that tests and developers may set to
// pretend the network is gone or back. Owns the backend; main thread only.
#pragma once

#include <memory>
#include <optional>

#include "platform/services/reachability_backend.h"

namespace pf::services {

class Reachability {
public:
    // Replaces the backend; nullptr: a fresh recording one. The override stays.
    static void use(std::unique_ptr<ReachabilityBackend> backend);
    static ReachabilityBackend& backend();

    // The override when set, else the backend's answer.
    static bool reachable();
    static void set_override(std::optional<bool> value);
    static std::optional<bool> override_value();
};

}  // namespace pf::services
