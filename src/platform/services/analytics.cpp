/*
 * Passes the game's static calls to one shared backend held in a function-local static. An event
 * is packed into an AnalyticsEvent and sent to the current backend; the first access with none
 * chosen installs a recording one.
 */
#include "platform/services/analytics.h"

#include "platform/services/recording_analytics.h"

namespace pf::services {
namespace {
std::unique_ptr<AnalyticsBackend>& slot() {
    static std::unique_ptr<AnalyticsBackend> backend;
    return backend;
}
}  // namespace

void Analytics::use(std::unique_ptr<AnalyticsBackend> backend) {
    // The previous backend is destroyed here, so a reference kept from backend() dangles.
    slot() = backend ? std::move(backend) : std::make_unique<RecordingAnalytics>();
}

AnalyticsBackend& Analytics::backend() {
    if (!slot()) slot() = std::make_unique<RecordingAnalytics>();
    return *slot();
}

RecordingAnalytics* Analytics::recording() {
    return dynamic_cast<RecordingAnalytics*>(&backend());
}

void Analytics::progression_event(ProgressionStatus status, std::string_view text) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.status = status;
    e.text = std::string(text);
    backend().send(e);
}

void Analytics::design_event(std::string_view name) {
    // The default kind is Design, and value stays empty, so no number is written.
    AnalyticsEvent e;
    e.text = std::string(name);
    backend().send(e);
}

void Analytics::design_event(std::string_view name, double value) {
    AnalyticsEvent e;
    e.text = std::string(name);
    e.value = value;
    backend().send(e);
}

}  // namespace pf::services
