/*
 * Collects reset functions as static objects register them, then runs the ones whose lifetime
 * ends, in registration order.
 */
#include "platform/core/scoped_state.h"

#include <vector>

namespace pf {
namespace {

struct Holder {
    StateLifetime lifetime;
    void (*reset)();
};

// Built on first use, so a registration from another source file's static start-up finds it
// constructed.
std::vector<Holder>& holders() {
    static std::vector<Holder> list;  // filled during static start-up, in registration order
    return list;
}

}  // namespace

ScopedState::ScopedState(StateLifetime lifetime, void (*reset)()) {
    holders().push_back({lifetime, reset});
}

void reset_scoped_state(StateLifetime ending) {
    for (const Holder& h : holders())
        if (ending == StateLifetime::Engine || h.lifetime == StateLifetime::Scene) h.reset();
}

}  // namespace pf
