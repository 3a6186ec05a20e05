// Handles to navigation data and agents added to a NavWorld: plain ids, never reused by a world.
#pragma once

#include <cstdint>

namespace pf::nav {

struct NavDataHandle {
    std::uint32_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(NavDataHandle, NavDataHandle) = default;
};

struct AgentHandle {
    std::uint32_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(AgentHandle, AgentHandle) = default;
};

}  // namespace pf::nav
