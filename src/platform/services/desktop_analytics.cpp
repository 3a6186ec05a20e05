/*
 * Sends each event to the log and, once initialize has opened the event file, appends it there as
 * one JSON line. An event sent before initialize reaches the log only.
 */
#include "platform/services/desktop_analytics.h"

#include "platform/files/packaged_files.h"
#include "platform/log/log.h"

namespace pf::services {

DesktopAnalytics::DesktopAnalytics(DesktopAnalyticsOptions options)
    : options_(std::move(options)) {}

void DesktopAnalytics::initialize() {
    if (initialized_) return;
    // Set before the work, so a file that failed to open is not tried again.
    initialized_ = true;
    const PackagedFiles& files = options_.files ? *options_.files : PackagedFiles::shared();
    config_.load(files, options_.remote_config_path);
    if (!options_.events_file.empty()) {
        // With an error code the call does not throw; a directory that could not be made shows up
        // as a failed open.
        std::error_code ec;
        std::filesystem::create_directories(options_.events_file.parent_path(), ec);
        events_.open(options_.events_file, std::ios::app);
        if (!events_) {
            log_warning("analytics: cannot write the event file " + options_.events_file.string() +
                        "; events go to the log only");
            warned_file_ = true;
        }
    }
    log("analytics: initialised (desktop)");
}

void DesktopAnalytics::send(const AnalyticsEvent& event) {
    log("analytics: " + event.describe());
    if (!events_.is_open()) return;
    events_ << event.to_json_line() << '\n';
    // Flushing each event exposes a write failure at once.
    events_.flush();
    if (!events_ && !warned_file_) {
        log_warning("analytics: writing the event file " + options_.events_file.string() +
                    " failed");
        warned_file_ = true;
    }
}

}  // namespace pf::services
