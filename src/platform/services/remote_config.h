// Remote configuration values: string values by key, read from a JSON object file packaged with
// the game (data/config/remote_config.json). A plain value; main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pf {
class PackagedFiles;
}

namespace pf::services {

inline constexpr const char* kRemoteConfigFile = "config/remote_config.json";

class RemoteConfig {
public:
    // Reads `path` (relative to the data folder) with the packaged file reader. The file is one
    // JSON object; string values are kept as they are, numbers and booleans as their text.
    // Entries of other kinds are skipped with a warning naming the file and key. A missing or
    // broken file leaves the configuration not ready (a warning says why), as when the service
    // cannot be reached. Returns ready().
    bool load(const PackagedFiles& files, std::string_view path = kRemoteConfigFile);
    // Parses the text of such a file; `source` names it in messages.
    bool load_text(std::string_view text, std::string_view source);
    // Values given directly (tests, other sources): ready afterwards.
    void set_values(std::map<std::string, std::string, std::less<>> values);
    void clear();

    bool ready() const { return ready_; }
    // Nullopt for a key the configuration does not hold, or while not ready.
    std::optional<std::string> value(std::string_view key) const;
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
    bool ready_ = false;
};

}  // namespace pf::services
