/*
 * Turns a JSON object into a map of strings, from a packaged file, from text or from values given
 * directly. load reads the text and hands it to load_text, which parses it; the ready flag decides
 * whether lookups answer at all.
 */
#include "platform/services/remote_config.h"

#include <nlohmann/json.hpp>

#include "platform/files/packaged_files.h"
#include "platform/log/log.h"

namespace pf::services {

bool RemoteConfig::load(const PackagedFiles& files, std::string_view path) {
    std::string error;
    auto text = files.read_text(path, &error);
    if (!text) {
        clear();
        log_warning("remote configuration not available: " + error);
        return false;
    }
    return load_text(*text, path);
}

bool RemoteConfig::load_text(std::string_view text, std::string_view source) {
    // Clearing first means a failed parse leaves no values from an earlier load behind.
    clear();
    const std::string where(source);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // syntax, or a number out of range (1e400)
        log_warning("remote configuration " + where + ": not valid JSON (" + e.what() + ")");
        return false;
    }
    if (!j.is_object()) {
        log_warning("remote configuration " + where + ": expected an object of keys and values");
        return false;
    }
    // With {"a": 3, "b": true, "c": null} the map gets "3" and "true", and c is only logged.
    for (auto& [key, v] : j.items()) {
        if (v.is_string())
            values_[key] = v.get<std::string>();
        else if (v.is_number_integer() || v.is_number_float() || v.is_boolean())
            values_[key] = v.dump();
        else
            log_warning("remote configuration " + where + ": key \"" + key +
                        "\" skipped (expected a string, number or boolean)");
    }
    // Skipped entries do not matter here: an empty object also counts as ready.
    ready_ = true;
    return true;
}

void RemoteConfig::set_values(std::map<std::string, std::string, std::less<>> values) {
    values_ = std::move(values);
    ready_ = true;
}

void RemoteConfig::clear() {
    values_.clear();
    ready_ = false;
}

std::optional<std::string> RemoteConfig::value(std::string_view key) const {
    if (!ready_) return std::nullopt;
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace pf::services
