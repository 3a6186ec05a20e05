// Analytics on the desktop: every event goes to the engine log and, when a file is given, to a
// file of JSON lines kept across runs; the remote configuration is the packaged local file.
// Owns its file; main thread only.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/services/analytics_backend.h"
#include "platform/services/remote_config.h"

namespace pf {
class PackagedFiles;
}

namespace pf::services {

struct DesktopAnalyticsOptions {
    const PackagedFiles* files = nullptr;  // null: PackagedFiles::shared()
    std::string remote_config_path = kRemoteConfigFile;
    std::filesystem::path events_file;  // empty: the log only
};

class DesktopAnalytics : public AnalyticsBackend {
public:
    explicit DesktopAnalytics(DesktopAnalyticsOptions options = {});
    std::string_view name() const override { return "desktop"; }
    void initialize() override;
    bool initialized() const override { return initialized_; }
    void send(const AnalyticsEvent& event) override;
    bool remote_configs_ready() const override { return config_.ready(); }
    std::optional<std::string> remote_config(std::string_view key) const override {
        return config_.value(key);
    }

private:
    DesktopAnalyticsOptions options_;
    RemoteConfig config_;
    std::ofstream events_;
    bool initialized_ = false;
    bool warned_file_ = false;
};

}  // namespace pf::services
