// Chooses the backends of the outside services at start: analytics with remote configuration,
// attribution (with its SDK key from the setting), the review prompt and reachability. Desktop
// backends for a windowed run, recording ones when headless. Main thread only.
#pragma once

#include <filesystem>
#include <string>

#include "platform/services/key_setting.h"
#include "platform/services/remote_config.h"

namespace pf {
class PackagedFiles;
}

namespace pf::services {

struct ServicesOptions {
    bool headless = true;
    const PackagedFiles* files = nullptr;  // null: PackagedFiles::shared()
    std::string remote_config_path = kRemoteConfigFile;
    // Analytics appends its events here ("analytics_events.jsonl"), windowed or headless; empty:
    // the desktop backend logs them only and the headless one keeps them in memory only.
    std::filesystem::path save_dir;
    KeySetting attribution_key;
    // Whether a key set nowhere is reported (a refused key always is).
    bool announce_missing_key = true;
};

void start_services(const ServicesOptions& options);
// Back to fresh recording backends, no configured key and no reachability override.
void stop_services();

}  // namespace pf::services
