/*
 * Stores errors with the file and JSON path they arose at, and holds back work until the objects
 * it refers to exist. A place is a node number, turned into text only when an error or a caller
 * needs it.
 */
#include "platform/content/load_context.h"

#include <unordered_map>

#include "platform/core/object.h"

namespace pf {

// `index` maps a text to its position in `lines`, which keeps first-seen order.
std::vector<std::string> distinct_error_lines(const std::vector<ContentError>& errors) {
    std::vector<std::pair<std::string, int>> lines;
    std::unordered_map<std::string, size_t> index;
    for (const auto& e : errors) {
        std::string text = e.text();
        auto [it, added] = index.emplace(text, lines.size());
        if (added)
            lines.emplace_back(std::move(text), 1);
        else
            ++lines[it->second].second;
    }
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (auto& [text, count] : lines)
        out.push_back(count == 1 ? std::move(text)
                                 : text + " (" + std::to_string(count) + " times)");
    return out;
}

// Parent links lead from leaf to top, so the segments are collected and joined in reverse:
// "speed", "0" gives "/0/speed".
std::string LoadContext::path_text(size_t node) const {
    std::vector<const std::string*> segments;
    for (size_t n = node; n != 0; n = nodes_[n - 1].parent)
        segments.push_back(&nodes_[n - 1].segment);
    std::string p;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) p += "/" + **it;
    return p;
}

void LoadContext::error(std::string message) {
    errors_.push_back({file_, json_path(), std::move(message)});
}

void LoadContext::error_at(std::string json_path, std::string message) {
    errors_.push_back({file_, std::move(json_path), std::move(message)});
}

// Takes only the errors; the other context must run its own deferred work.
void LoadContext::merge(const LoadContext& other) {
    errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
}

void LoadContext::defer(std::function<void(LoadContext&)> fn) {
    deferred_.emplace_back(at_, std::move(fn));
}

// The list is moved out first, so work deferred meanwhile waits for the next call.
void LoadContext::run_deferred() {
    auto work = std::move(deferred_);
    deferred_.clear();
    for (auto& [place, fn] : work) {
        // Errors raised by deferred work name the place that asked for it.
        const size_t saved = at_;
        at_ = place;
        fn(*this);
        at_ = saved;
    }
}

}  // namespace pf
