/*
 * Collects the system's network interfaces and decides from them whether the network is reachable.
 * getifaddrs can return several entries for one interface, so they are merged by name before the
 * test.
 */
#include "platform/services/desktop_reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <map>

namespace pf::services {

std::vector<NetInterface> list_interfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::map<std::string, NetInterface> by_name;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        NetInterface& n = by_name[a->ifa_name];
        n.name = a->ifa_name;
        n.up = n.up || (a->ifa_flags & IFF_UP);
        n.running = n.running || (a->ifa_flags & IFF_RUNNING);
        n.loopback = n.loopback || (a->ifa_flags & IFF_LOOPBACK);
        // ifa_addr may be null, and entries of other address families still contribute their flags
        // above.
        if (a->ifa_addr &&
            (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
            n.has_ip_address = true;
    }
    freeifaddrs(list);
    std::vector<NetInterface> out;
    for (auto& [name, n] : by_name) out.push_back(n);
    return out;
}

bool any_interface_reachable(const std::vector<NetInterface>& interfaces) {
    for (const NetInterface& n : interfaces)
        if (n.up && n.running && !n.loopback && n.has_ip_address) return true;
    return false;
}

}  // namespace pf::services
