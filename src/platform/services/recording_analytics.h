// Headless analytics: keeps the recent events in order (a ring, with the count of all) for tests
// and headless runs, and appends each as a JSON line to an event file when one is given (as the
// desktop backend does, without its log lines); the remote configuration is given directly or
// read from a packaged file at initialise. Owns its file; main thread only.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/recent_records.h"
#include "platform/services/analytics_backend.h"
#include "platform/services/remote_config.h"

namespace pf {
class PackagedFiles;
}

namespace pf::services {

class RecordingAnalytics : public AnalyticsBackend {
public:
    RecordingAnalytics() = default;
    // Reads the remote configuration from this packaged file at initialise.
    RecordingAnalytics(const PackagedFiles& files,
                       std::string remote_config_path = kRemoteConfigFile);

    std::string_view name() const override { return "recording"; }
    void initialize() override;
    bool initialized() const override { return initialize_calls_ > 0; }
    void send(const AnalyticsEvent& event) override;
    bool remote_configs_ready() const override { return config_.ready(); }
    std::optional<std::string> remote_config(std::string_view key) const override {
        return config_.value(key);
    }

    int initialize_calls() const { return initialize_calls_; }
    const RecentRecords<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Makes the configuration ready with these values (or not ready again with clear()).
    RemoteConfig& config() { return config_; }
    // Appends every later event to this file of JSON lines; false (with a warning) when it
    // cannot be opened.
    bool write_events_to(const std::filesystem::path& file);

private:
    const PackagedFiles* files_ = nullptr;
    std::string remote_config_path_;
    RemoteConfig config_;
    RecentRecords<AnalyticsEvent> events_;
    int initialize_calls_ = 0;
    std::filesystem::path events_path_;
    std::ofstream events_file_;
    bool warned_file_ = false;
};

}  // namespace pf::services
