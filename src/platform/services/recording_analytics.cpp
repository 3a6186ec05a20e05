/*
 * Keeps sent events in memory and, once write_events_to has opened a file, appends each one there
 * as a JSON line too. Initialising loads the remote configuration from the packaged files.
 */
#include "platform/services/recording_analytics.h"

#include "platform/files/packaged_files.h"
#include "platform/log/log.h"

namespace pf::services {

RecordingAnalytics::RecordingAnalytics(const PackagedFiles& files, std::string remote_config_path)
    : files_(&files), remote_config_path_(std::move(remote_config_path)) {}

void RecordingAnalytics::initialize() {
    // Repeated calls still raise the count but read nothing, so values set through config()
    // afterwards are not overwritten.
    if (initialize_calls_++ == 0 && files_) config_.load(*files_, remote_config_path_);
}

bool RecordingAnalytics::write_events_to(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    events_file_.close();
    events_file_.clear();
    events_path_ = file;
    warned_file_ = false;
    events_file_.open(file, std::ios::app);
    if (events_file_) return true;
    log_warning("analytics: cannot write the event file " + file.string());
    warned_file_ = true;
    return false;
}

void RecordingAnalytics::send(const AnalyticsEvent& event) {
    events_.push_back(event);
    if (!events_file_.is_open()) return;
    events_file_ << event.to_json_line() << '\n';
    events_file_.flush();
    // A failed stream stays failed, so without the flag each later event would log the same
    // warning.
    if (!events_file_ && !warned_file_) {
        log_warning("analytics: writing the event file " + events_path_.string() + " failed");
        warned_file_ = true;
    }
}

}  // namespace pf::services
