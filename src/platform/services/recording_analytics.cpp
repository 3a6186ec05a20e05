#include "platform/services/recording_analytics.h"

#include "platform/files/packaged_files.h"

namespace pf::services {

RecordingAnalytics::RecordingAnalytics(const PackagedFiles& files, std::string remote_config_path)
    : files_(&files), remote_config_path_(std::move(remote_config_path)) {}

void RecordingAnalytics::initialize() {
    if (initialize_calls_++ == 0 && files_) config_.load(*files_, remote_config_path_);
}

}  // namespace pf::services
