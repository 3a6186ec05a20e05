// What the game asks of network reachability: is the network reachable now. Implementations:
// DesktopReachability (the machine's interfaces), RecordingReachability. Main thread only.
#pragma once

#include <string_view>

namespace pf::services {

class ReachabilityBackend {
public:
    virtual ~ReachabilityBackend() = default;
    virtual std::string_view name() const = 0;
    virtual bool reachable() = 0;
};

}  // namespace pf::services
