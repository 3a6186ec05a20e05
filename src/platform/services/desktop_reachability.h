// Network reachability on the desktop: reachable while some interface other than loopback is up
// and running with an IPv4 or IPv6 address (getifaddrs). Asks the system on every call; main
// thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/services/reachability_backend.h"

namespace pf::services {

struct NetInterface {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool has_ip_address = false;  // IPv4 or IPv6
};

// The machine's interfaces, one entry per interface name (empty when the system cannot say).
std::vector<NetInterface> list_interfaces();
bool any_interface_reachable(const std::vector<NetInterface>& interfaces);

class DesktopReachability : public ReachabilityBackend {
public:
    std::string_view name() const override { return "desktop"; }
    bool reachable() override { return any_interface_reachable(list_interfaces()); }
};

}  // namespace pf::services
