// A list of callbacks run in the order added, each with an id to remove it by. Calls run on a copy
// of the list, so a callback may add, remove or destroy the list's owner. One thread.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace pf::tween {

class CallbackList {
public:
    using Callback = std::function<void()>;

    int add(Callback cb) {
        const int id = next_id_++;
        items_.emplace_back(id, std::move(cb));
        return id;
    }
    bool remove(int id) {
        auto it = std::find_if(items_.begin(), items_.end(),
                               [id](const auto& c) { return c.first == id; });
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }
    // Touches nothing of `this` after the first call starts.
    void notify() const {
        const auto copy = items_;
        for (const auto& c : copy)
            if (c.second) c.second();
    }

private:
    int next_id_ = 1;
    std::vector<std::pair<int, Callback>> items_;
};

}  // namespace pf::tween
