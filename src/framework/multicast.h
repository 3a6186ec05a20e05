// A multicast list of callbacks, called in subscription order. A call walks the list as it was
// when the call began, so callbacks may subscribe or unsubscribe while it runs. A subscriber
// that is destroyed without unsubscribing is skipped rather than called. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/ref.h"

namespace Tarsel {

template <class... Args>
class Multicast {
public:
    // `key` identifies the subscription for unsubscribe (usually the subscriber itself); a
    // Tracked key is also checked for life before each call.
    void subscribe(const void* key, std::function<void(Args...)> fn, const pf::Tracked* owner = nullptr) {
        entries_.push_back({key, owner ? pf::Ref<const pf::Tracked>(owner) : pf::Ref<const pf::Tracked>(),
                            owner != nullptr, std::move(fn)});
    }
    // Removes the first subscription with this key (subscribing twice needs two removals).
    void unsubscribe(const void* key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->key == key) {
                entries_.erase(it);
                return;
            }
    }
    void operator()(Args... args) const {
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e.tracked && !e.owner) continue;
            e.fn(args...);
        }
    }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        const void* key;
        pf::Ref<const pf::Tracked> owner;
        bool tracked;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> entries_;
};

}  // namespace Tarsel
