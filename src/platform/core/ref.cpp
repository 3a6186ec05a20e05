/*
 * Gives each Tracked a slot in a shared registry for its lifetime and reuses freed slots, last
 * freed first.
 */
#include "platform/core/ref.h"

namespace pf {
namespace detail {
std::vector<Slot>& slots() {
    static std::vector<Slot> s(1);  // slot 0 stays empty so default Refs never match
    return s;
}
namespace {
std::vector<uint32_t>& free_slots() {
    static std::vector<uint32_t> f;
    return f;
}
}  // namespace
}  // namespace detail

Tracked::Tracked() {
    auto& s = detail::slots();
    auto& f = detail::free_slots();
    if (!f.empty()) {
        slot_index_ = f.back();
        f.pop_back();
    } else {
        slot_index_ = uint32_t(s.size());
        s.push_back({});
    }
    s[slot_index_].target = this;
    slot_gen_ = s[slot_index_].generation;
}

Tracked::~Tracked() {
    auto& slot = detail::slots()[slot_index_];
    slot.target = nullptr;
    // A Ref taken at generation 1 stops matching once this becomes 2, even after a new object
    // moves into the slot.
    ++slot.generation;
    detail::free_slots().push_back(slot_index_);
}

}  // namespace pf
