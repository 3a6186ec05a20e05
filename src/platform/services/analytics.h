// Static access to the analytics service for game code: events and remote configuration over
// the backend chosen at start (recording until one is chosen). Owns that backend; main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/analytics_backend.h"

namespace pf::services {

class RecordingAnalytics;

class Analytics {
public:
    // Replaces the backend; nullptr: a fresh recording one.
    static void use(std::unique_ptr<AnalyticsBackend> backend);
    static AnalyticsBackend& backend();
    // The recording backend when that is the one in use, else null.
    static RecordingAnalytics* recording();

    static void initialize() { backend().initialize(); }
    static void progression_event(ProgressionStatus status, std::string_view text);
    static void design_event(std::string_view name);
    static void design_event(std::string_view name, double value);
    static bool remote_configs_ready() { return backend().remote_configs_ready(); }
    // The value as text; nullopt for a missing key or while the configuration is not ready.
    static std::optional<std::string> remote_config(std::string_view key) {
        return backend().remote_config(key);
    }
};

}  // namespace pf::services
