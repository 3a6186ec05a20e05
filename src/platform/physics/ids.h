// Handles to physics bodies and colliders: plain values, generation-checked by the World that made
// them. A handle of a destroyed body or collider is inert (every call on it does nothing).
#pragma once

#include <compare>
#include <cstdint>

namespace pf::physics {

// Slot index plus generation; generation 0 never names a live object, so a default handle is empty.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool valid() const { return generation != 0; }
    uint64_t value() const { return (uint64_t(index) << 32) | generation; }
    friend auto operator<=>(const BodyId&, const BodyId&) = default;
};

struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool valid() const { return generation != 0; }
    uint64_t value() const { return (uint64_t(index) << 32) | generation; }
    friend auto operator<=>(const ColliderId&, const ColliderId&) = default;
};

}  // namespace pf::physics
