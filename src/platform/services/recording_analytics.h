// Headless analytics: keeps the recent events in order (a ring, with the count of all) for tests
// and headless runs; the remote configuration is given directly or read from a packaged file at
// initialise. Main thread only.
#pragma once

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
    void send(const AnalyticsEvent& event) override { events_.push_back(event); }
    bool remote_configs_ready() const override { return config_.ready(); }
    std::optional<std::string> remote_config(std::string_view key) const override {
        return config_.value(key);
    }

    int initialize_calls() const { return initialize_calls_; }
    const RecentRecords<AnalyticsEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Makes the configuration ready with these values (or not ready again with clear()).
    RemoteConfig& config() { return config_; }

private:
    const PackagedFiles* files_ = nullptr;
    std::string remote_config_path_;
    RemoteConfig config_;
    RecentRecords<AnalyticsEvent> events_;
    int initialize_calls_ = 0;
};

}  // namespace pf::services
