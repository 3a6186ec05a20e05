// What the game asks of an analytics service: initialise, take events, and serve the remote
// configuration. Implementations: DesktopAnalytics, RecordingAnalytics. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/services/analytics_event.h"

namespace pf::services {

class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    virtual std::string_view name() const = 0;
    // Safe to call again (each scene start does): only the first call does the work.
    virtual void initialize() = 0;
    virtual bool initialized() const = 0;
    virtual void send(const AnalyticsEvent& event) = 0;
    // Whether the remote configuration has arrived, and its values as text by key.
    virtual bool remote_configs_ready() const = 0;
    virtual std::optional<std::string> remote_config(std::string_view key) const = 0;
};

}  // namespace pf::services
