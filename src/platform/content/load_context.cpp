#include "platform/content/load_context.h"

#include <unordered_map>

#include "platform/core/object.h"

namespace pf {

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
        out.push_back(count == 1 ? std::move(text) : text + " (" + std::to_string(count) + " times)");
    return out;
}

std::string LoadContext::json_path() const {
    std::string p;
    for (auto& s : path_) p += "/" + s;
    return p;
}

void LoadContext::error(std::string message) {
    errors_.push_back({file_, json_path(), std::move(message)});
}

void LoadContext::error_at(std::string json_path, std::string message) {
    errors_.push_back({file_, std::move(json_path), std::move(message)});
}

void LoadContext::merge(const LoadContext& other) {
    errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
}

void LoadContext::defer(std::function<void(LoadContext&)> fn) {
    deferred_.emplace_back(json_path(), std::move(fn));
}

void LoadContext::run_deferred() {
    auto work = std::move(deferred_);
    deferred_.clear();
    for (auto& [path, fn] : work) {
        // Errors raised by deferred work name the place that asked for it.
        auto saved = path_;
        path_.clear();
        if (!path.empty()) {
            size_t start = 1;
            while (start <= path.size()) {
                size_t end = path.find('/', start);
                if (end == std::string::npos) end = path.size();
                path_.push_back(path.substr(start, end - start));
                start = end + 1;
            }
        }
        fn(*this);
        path_ = std::move(saved);
    }
}

}  // namespace pf
